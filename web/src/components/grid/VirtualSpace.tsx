/** The room of the rows a virtualised list does not draw, before or after the drawn ones. */
export function VirtualSpace({ height }: { height: number }) {
  return height > 0 ? <div aria-hidden="true" style={{ height }} /> : null;
}
