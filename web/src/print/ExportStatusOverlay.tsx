// Blocks the window while an export runs and shows how far it is.

export function ExportStatusOverlay({ status }: { status: string | undefined }) {
  if (status === undefined || status === '') return null;
  return (
    <div className="fixed inset-0 z-[1000] flex items-center justify-center bg-background/60">
      <div
        role="status"
        aria-live="polite"
        className="rounded-lg border border-border bg-background px-6 py-4 text-sm text-foreground shadow-lg"
      >
        {status}
      </div>
    </div>
  );
}
