// Host operations the page uses besides the backend commands: file dialogs and
// the webview's zoom factor. These are answered by the host itself.
import { invoke } from './bridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title: string;
  defaultPath?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
}

export interface SaveDialogOptions {
  title: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

/** Resolves with the chosen path, or null when the user cancels. */
export function openDialog(options: OpenDialogOptions): Promise<string | null> {
  return invoke<string | null>('plugin:dialog.open', {
    title: options.title,
    filters: options.filters ?? [],
    multiple: options.multiple ?? false,
    directory: options.directory ?? false,
    defaultPath: options.defaultPath,
  });
}

/** Resolves with the chosen path, or null when the user cancels. */
export function saveDialog(options: SaveDialogOptions): Promise<string | null> {
  return invoke<string | null>('plugin:dialog.save', {
    title: options.title,
    filters: options.filters ?? [],
    defaultPath: options.defaultPath,
  });
}

/**
 * Sets the webview's zoom factor (1 = 100 %). Nobody waits for it and a
 * failure leaves the webview as it was, so the rejection is swallowed here.
 */
export function setWebviewZoom(value: number): void {
  invoke<null>('plugin:webview.set_zoom', { value }).catch(() => undefined);
}
