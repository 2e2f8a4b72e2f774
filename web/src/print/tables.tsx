// Column layout and header rows of the printed tables.
import { useTranslation } from 'react-i18next';
import type { PrintMode } from '../api/types';
import { printStyles } from './printStyles';
import { notesColumnHeader } from './text';

export function ColumnGroup({ widths }: { widths: readonly string[] }) {
  return (
    <colgroup>
      {widths.map((width, index) => (
        <col key={index} style={{ width }} />
      ))}
    </colgroup>
  );
}

/** Column headers of the Quillamore list and the costume sheet. */
export function CharacterTableHead({ printMode }: { printMode: PrintMode }) {
  const { t } = useTranslation();
  return (
    <thead>
      <tr>
        <th style={printStyles.headerCell}>{t('quillamore_col_scene')}</th>
        <th style={printStyles.headerCell}>{t('print_col_with')}</th>
        <th style={printStyles.headerCell}>{t('quillamore_col_synopsis')}</th>
        <th style={printStyles.headerCell}>{notesColumnHeader(printMode, t)}</th>
      </tr>
    </thead>
  );
}

export function OverviewTableHead() {
  const { t } = useTranslation();
  return (
    <thead>
      <tr>
        <th style={printStyles.headerCell}>{t('overview_col_scene')}</th>
        <th style={printStyles.headerCell}>{t('overview_col_synopsis')}</th>
        <th style={printStyles.headerCell}>{t('overview_col_characters')}</th>
      </tr>
    </thead>
  );
}
