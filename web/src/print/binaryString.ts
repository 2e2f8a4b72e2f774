// Bytes as a binary string, one character (0-255) per byte: the form in which
// the PDF library keeps a file's streams and `btoa` takes its input.

// Below the engines' argument-count limit for Function.prototype.apply.
const CHUNK = 0x8000;

export function bytesToBinaryString(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += CHUNK) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + CHUNK) as unknown as number[]);
  }
  return binary;
}
