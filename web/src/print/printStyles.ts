// Inline styles of the print and PDF documents. They use fixed sizes and
// colours and no theme variables, so a page looks the same in either theme;
// text without its own colour takes the document's, which printing and the
// PDF capture set to the light colours.
import type { CSSProperties } from 'react';

export const PRINT_FONT = 'Arial, Helvetica, sans-serif';

const table: CSSProperties = {
  width: '100%',
  borderCollapse: 'collapse',
  tableLayout: 'fixed',
  fontFamily: PRINT_FONT,
  fontSize: '8.5pt',
};

// Line heights are whole px. WebKit lays lines out in whole px and Chromium
// in fractions, so a text's height in lines of 1.35 × 8.5pt (15.3 px) would
// come out 15 px a line in one and 15.3 in the other, and the same list would
// be cut into other pages in each. Each is the font's usual line height, or
// the one asked for, rounded.
const headerCell: CSSProperties = {
  padding: '5px 8px 8px',
  lineHeight: '12px',
  textAlign: 'left',
  fontSize: '7.5pt',
  fontWeight: 'bold',
  textTransform: 'uppercase',
  letterSpacing: '0.04em',
  color: '#555',
  border: '1px solid #999',
  background: '#f5f5f5',
};

const bodyCell: CSSProperties = {
  padding: '6px 8px 10px',
  verticalAlign: 'top',
  border: '0.5px solid #ccc',
  fontSize: '8.5pt',
  lineHeight: '15px',
};

const dayHeaderCell: CSSProperties = {
  padding: '5px 6px',
  lineHeight: '14px',
  fontWeight: 'bold',
  fontSize: '9pt',
  background: '#e8e8e8',
  border: '1px solid #999',
};

/** A text kept to one line, cut with an ellipsis where it is too long. */
const oneLine: CSSProperties = { whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis', minWidth: 0 };

// Names stay on one line: a wrapped name would push the lines below it out of
// the fixed room the pages reserve for them.
const characterName: CSSProperties = { ...oneLine, fontWeight: 'bold', fontSize: '15pt' };

const actorName: CSSProperties = { ...oneLine, fontSize: '10pt', color: '#555', marginTop: 2 };

const sceneLabel: CSSProperties = {
  fontWeight: 'bold',
  fontFamily: 'monospace',
  whiteSpace: 'nowrap',
  color: '#000',
};

const sceneTitle: CSSProperties = { fontSize: '8pt', color: '#444' };

const photoBox: CSSProperties = {
  border: '1.5px dashed #aaa',
  // 7.5 cm in whole px, for the same reason as the line heights.
  height: 283,
  width: '100%',
  boxSizing: 'border-box',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  marginBottom: 8,
};

export const printStyles = {
  oneLine,
  table,
  headerCell,
  bodyCell,
  dayHeaderCell,
  characterName,
  actorName,
  sceneLabel,
  sceneTitle,
  photoBox,
} as const;
