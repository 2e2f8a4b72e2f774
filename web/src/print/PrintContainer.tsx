// The container of the print documents, hidden on screen, and the status of
// their preparation while their pages are being cut and drawn.
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { ExportStatusOverlay } from './ExportStatusOverlay';
import { usePrintPreparationPercent } from './printPreparation';
import { PRINT_LAYOUT_CLASS, SCREEN_ONLY_CLASS } from './usePrint';

function PrintPreparationStatus() {
  const { t } = useTranslation();
  const percent = usePrintPreparationPercent();
  if (percent === null) return null;
  return createPortal(
    <div className={SCREEN_ONLY_CLASS}>
      <ExportStatusOverlay status={t('print_preparing', { percent })} />
    </div>,
    document.body,
  );
}

export function PrintContainer({ children }: { children: ReactNode }) {
  return (
    <>
      <div className={PRINT_LAYOUT_CLASS}>{children}</div>
      <PrintPreparationStatus />
    </>
  );
}
