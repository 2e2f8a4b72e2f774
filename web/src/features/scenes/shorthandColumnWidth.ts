// The shorthand column is as wide as its longest display form in the current
// language, so "EXT/DAY" or "INT/EXT/NIGHT" never wraps or gets cut.
import { shorthandPickEntries, type Translate } from '../../components/grid/shorthand';

const MONO_FONT =
  '14px ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, "Liberation Mono", "Courier New", monospace';
const FALLBACK_CHAR_PX = 8.4;
// Beside the text the cell holds its padding, the mark of a valid or invalid
// entry and the pick-list button.
const ROOM_PX = 64;

let canvas: HTMLCanvasElement | null = null;

export function shorthandColumnWidth(t: Translate): number {
  const texts = [
    t('shorthand_INT'),
    t('shorthand_EXT'),
    t('shorthand_INT/EXT'),
    ...shorthandPickEntries(t).map((entry) => entry.text),
  ];
  canvas ??= document.createElement('canvas');
  let context: CanvasRenderingContext2D | null = null;
  try {
    context = canvas.getContext('2d');
  } catch {
    // Some environments have no canvas at all; the estimate below serves.
  }
  if (context) context.font = MONO_FONT;
  const widest = Math.max(
    ...texts.map((text) => (context ? context.measureText(text).width : text.length * FALLBACK_CHAR_PX)),
  );
  return Math.ceil(widest) + ROOM_PX;
}
