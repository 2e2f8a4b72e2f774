// A page's pixels and a combined export's file are tens to hundreds of MB,
// which the engine gives back only at its next full collection; handing the
// buffer off lets it go at once.

interface TransferableBuffer extends ArrayBuffer {
  transfer?: (length: number) => ArrayBuffer;
  readonly detached?: boolean;
}

/**
 * Lets go of the memory behind `view` now: `view` and every other view of its
 * buffer are empty afterwards. Where the engine cannot move a buffer, it
 * stays as it is, to go at the next collection.
 */
export function releaseBuffer(view: ArrayBufferView): void {
  const buffer = view.buffer as TransferableBuffer;
  if (!(buffer instanceof ArrayBuffer) || buffer.detached === true || buffer.byteLength === 0) return;
  try {
    // Moving the buffer into an empty one frees it; a buffer moved into a
    // clone that nothing holds goes at the next young collection.
    if (typeof buffer.transfer === 'function') buffer.transfer(0);
    else structuredClone(buffer, { transfer: [buffer] });
  } catch {
    // A buffer the engine will not move stays until it is collected.
  }
}
