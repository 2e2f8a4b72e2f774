// File-name rules of the dashboard. Paths may use either separator.

function lastSeparator(path: string): number {
  return Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

/** The file name less one final ".db" in any letter case: "Winter.DB" gives "Winter". */
export function titleFromPath(path: string): string {
  const name = path.slice(lastSeparator(path) + 1);
  return name.toLowerCase().endsWith('.db') ? name.slice(0, -3) : name;
}

/** Same folder, a name made from the title: D:\Films\w1.db + Winter gives D:\Films\Winter (Copy).db. */
export function duplicatePath(path: string, title: string): string {
  return `${path.slice(0, lastSeparator(path) + 1)}${title} (Copy).db`;
}

/**
 * The chosen project path with ".db" added when its name has no extension, so
 * that the Open dialog, which lists only "*.db", finds the file again.
 */
export function withProjectExtension(path: string): string {
  const name = path.slice(lastSeparator(path) + 1);
  return name.lastIndexOf('.') > 0 ? path : `${path}.db`;
}
