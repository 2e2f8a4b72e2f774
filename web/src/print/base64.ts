// Standard Base64 (with padding) of a file's bytes, for handing a PDF to the
// backend as text.

interface WithToBase64 {
  toBase64?: () => string;
}

// Below the engines' argument-count limit for Function.prototype.apply.
const CHUNK = 0x8000;

/** Base64 through a binary string; for engines without `Uint8Array#toBase64`. */
export function bytesToBase64Fallback(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += CHUNK) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + CHUNK) as unknown as number[]);
  }
  return btoa(binary);
}

export function bytesToBase64(bytes: Uint8Array): string {
  // The native encoder skips the binary string, which for a large PDF is
  // another copy of the whole file.
  const native = (bytes as WithToBase64).toBase64;
  return typeof native === 'function' ? native.call(bytes) : bytesToBase64Fallback(bytes);
}
