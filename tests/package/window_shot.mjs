// Reads a window's picture as `xwd` writes it (32 bits a pixel, TrueColor),
// writes it as PNG and says whether it shows the dashboard painted: the page's
// plain background with the dark block of the language switch in the top
// right corner and of the buttons in the middle, and text beside them. A window
// that shows only its background, or a page that failed, has none of those.
//
// Usage: node window_shot.mjs <window.xwd> <out.png>
// Exit status 0 when the dashboard is painted, 1 when not (with the reason), 2 on a bad file.
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

function readXwd(bytes) {
  const field = (i) => bytes.readUInt32BE(i * 4);
  const headerSize = field(0);
  const [format, bitsPerPixel, bytesPerLine, byteOrder] = [field(2), field(11), field(12), field(7)];
  const [width, height, ncolors] = [field(4), field(5), field(19)];
  if (field(1) !== 7 || format !== 2 || bitsPerPixel !== 32) {
    throw new Error(`not a 32-bit ZPixmap xwd file (version ${field(1)}, format ${format}, ${bitsPerPixel} bpp)`);
  }
  const masks = [field(14), field(15), field(16)];
  const shifts = masks.map((m) => Math.log2(m & -m));
  const start = headerSize + ncolors * 12;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = start + y * bytesPerLine + x * 4;
      const pixel = byteOrder === 0 ? bytes.readUInt32LE(at) : bytes.readUInt32BE(at);
      for (let c = 0; c < 3; c++) rgb[(y * width + x) * 3 + c] = (pixel & masks[c]) >>> shifts[c];
    }
  }
  return { width, height, rgb };
}

function crc32(data) {
  let crc = ~0;
  for (const byte of data) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function png({ width, height, rgb }) {
  const chunk = (kind, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(kind, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// How far a pixel's colour lies from the background's, 0-255.
function distance(image, x, y, background) {
  const at = (y * image.width + x) * 3;
  return Math.max(...[0, 1, 2].map((c) => Math.abs(image.rgb[at + c] - background[c])));
}

// The rows of a region that hold a run of at least minRun pixels far from the
// background: a solid block shows as as many rows as it is high.
function solidRows(image, background, [x0, y0, x1, y1], minRun) {
  let rows = 0;
  for (let y = y0; y < y1; y++) {
    let run = 0;
    let best = 0;
    for (let x = x0; x < x1; x++) {
      run = distance(image, x, y, background) > 128 ? run + 1 : 0;
      best = Math.max(best, run);
    }
    if (best >= minRun) rows++;
  }
  return rows;
}

// Null when the picture shows the dashboard, otherwise what is missing.
function dashboardMissing(image) {
  const { width, height, rgb } = image;
  if (width < 400 || height < 300) return `the window is ${width} x ${height}`;
  const counts = new Map();
  for (let i = 0; i < rgb.length; i += 3) {
    const key = rgb.readUIntBE(i, 3);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const [backgroundKey, backgroundCount] = [...counts].reduce((a, b) => (b[1] > a[1] ? b : a));
  const background = [backgroundKey >> 16, (backgroundKey >> 8) & 255, backgroundKey & 255];
  const share = backgroundCount / (width * height);
  if (share > 0.995) return 'the window shows its background alone';
  if (share < 0.6) return `the background covers only ${Math.round(share * 100)} % of the window`;
  // The language switch: a pill of the primary colour in the top right corner.
  if (solidRows(image, background, [width - 200, 0, width, 80], 20) < 10) {
    return 'no language switch in the top right corner';
  }
  // The buttons that open and create a project, in the middle.
  if (solidRows(image, background, [0, Math.round(height * 0.2), width, Math.round(height * 0.8)], 40) < 16) {
    return 'no button in the middle of the window';
  }
  if (counts.size < 30) return `only ${counts.size} colours: no text drawn`;
  return null;
}

function main([input, output]) {
  let image;
  try {
    image = readXwd(readFileSync(input));
  } catch (error) {
    console.error(`${input}: ${error.message}`);
    process.exit(2);
  }
  writeFileSync(output, png(image));
  const missing = dashboardMissing(image);
  if (missing) {
    console.log(`not painted: ${missing}`);
    process.exit(1);
  }
  console.log(`dashboard painted (${image.width} x ${image.height})`);
}

main(process.argv.slice(2));
