/** One cell's new text, named by data index and column index. */
export interface CellChange {
  row: number;
  col: number;
  value: string;
}
