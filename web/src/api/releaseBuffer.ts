// A combined export's file is hundreds of MB, which the engine gives back
// only at its next full collection; handing its buffers off lets them go at
// once. Only for buffers the script made: one the browser made (a canvas's
// image data) stays held by the browser, and the engine, counting it gone,
// would collect the rest later.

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
