// File names and print titles of the exports. Every part that comes from user
// text is reduced to ASCII letters, digits, "-" and "_", so a name can never
// point into another folder or carry characters a file system refuses.
import type { Character } from '../../api/types';

export type ExportLayout = 'list' | 'sheet';
export type ExportMode = 'combined' | 'separate';
export type ExportTarget = 'print' | 'pdf';

export function sanitizeFilePart(text: string): string {
  return text.replace(/\s/gu, '').replace(/[^A-Za-z0-9_-]/g, '');
}

function pad2(value: number): string {
  return String(value).padStart(2, '0');
}

/** The local date as YYYY-MM-DD. */
export function todayStamp(now: Date = new Date()): string {
  return `${now.getFullYear()}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
}

export function layoutFileToken(layout: string): 'QuillamoreList' | 'CostumeSheet' {
  return layout === 'list' ? 'QuillamoreList' : 'CostumeSheet';
}

function hasRoleNumber(roleNumber: string | null | undefined): roleNumber is string {
  // Tested before sanitizing: a role number of removed characters still adds its "_".
  return roleNumber !== null && roleNumber !== undefined && roleNumber !== '';
}

/** "5_AnnaMaria" or "AnnaMaria": the character part of a name or title. */
function characterPart(name: string, roleNumber: string | null | undefined): string {
  const role = hasRoleNumber(roleNumber) ? `${sanitizeFilePart(roleNumber)}_` : '';
  return `${role}${sanitizeFilePart(name)}`;
}

export interface ExportFileNameInput {
  layout: string;
  mode: ExportMode;
  characterName?: string | null | undefined;
  roleNumber?: string | null | undefined;
  prefix?: string;
  suffix?: string;
}

export function exportFileName({
  layout,
  mode,
  characterName,
  roleNumber,
  prefix = '',
  suffix = '',
}: ExportFileNameInput): string {
  const p = sanitizeFilePart(prefix);
  const s = sanitizeFilePart(suffix);
  const token = layoutFileToken(layout);
  const stamp = todayStamp();
  if (mode === 'separate' && characterName !== null && characterName !== undefined) {
    return `${p}${characterPart(characterName, roleNumber)}_${token}_${stamp}${s}.pdf`;
  }
  return `${p}All_${token}_${stamp}${s}.pdf`;
}

/**
 * The document title while printing, which the print dialog offers as the job
 * or file name: one character's form, or the "All_" form for several.
 */
export function exportPrintTitle(
  layout: string,
  character?: Pick<Character, 'character_name' | 'role_number'> | null,
): string {
  const token = layoutFileToken(layout);
  const stamp = todayStamp();
  if (character) return `${characterPart(character.character_name, character.role_number)}_${token}_${stamp}`;
  return `All_${token}_${stamp}`;
}

export function overviewFileName(): string {
  return `Overview_${todayStamp()}.pdf`;
}

/**
 * Separate files of one run that would get the same name (two names made only
 * of removed characters, say) get "_2", "_3" … before ".pdf" instead of
 * overwriting each other. Compared without case, as Windows does.
 */
export function distinctFileNames(names: readonly string[]): string[] {
  const taken = new Set<string>();
  return names.map((name) => {
    const stem = name.endsWith('.pdf') ? name.slice(0, -4) : name;
    let candidate = name;
    for (let n = 2; taken.has(candidate.toLowerCase()); n += 1) candidate = `${stem}_${n}.pdf`;
    taken.add(candidate.toLowerCase());
    return candidate;
  });
}

/** The folder of a chosen file: the path without its last separator and what follows. */
export function folderOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut < 0 ? '' : path.slice(0, cut);
}

/** What the save dialog proposes: the name inside the stored export folder, or the name alone. */
export function defaultSavePath(exportFolder: string | null | undefined, name: string): string {
  return exportFolder ? `${exportFolder}/${name}` : name;
}
