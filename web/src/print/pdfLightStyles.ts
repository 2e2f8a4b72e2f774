// Light colours for the renderer's copy of the document: appended after the
// theme's rules, they override the dark values there, so inherited text is
// drawn dark on white whatever theme the window shows.

const lightVariables: ReadonlyArray<readonly [string, string]> = [
  ['--background', '#ffffff'],
  ['--foreground', '#171717'],
  ['--card', '#ffffff'],
  ['--card-foreground', '#171717'],
  ['--popover', '#ffffff'],
  ['--popover-foreground', '#171717'],
  ['--primary', '#242424'],
  ['--primary-foreground', '#fafafa'],
  ['--secondary', '#f5f5f5'],
  ['--secondary-foreground', '#242424'],
  ['--muted', '#f5f5f5'],
  ['--muted-foreground', '#787878'],
  ['--accent', '#f5f5f5'],
  ['--accent-foreground', '#242424'],
  ['--destructive', '#dc2626'],
  ['--destructive-foreground', '#dc2626'],
  ['--border', '#e5e5e5'],
  ['--input', '#e5e5e5'],
  ['--ring', '#ababab'],
  ['--chart-1', '#d4d4d4'],
  ['--chart-2', '#787878'],
  ['--chart-3', '#585858'],
  ['--chart-4', '#484848'],
  ['--chart-5', '#303030'],
  ['--sidebar', '#fafafa'],
  ['--sidebar-foreground', '#171717'],
  ['--sidebar-primary', '#242424'],
  ['--sidebar-primary-foreground', '#fafafa'],
  ['--sidebar-accent', '#f5f5f5'],
  ['--sidebar-accent-foreground', '#242424'],
  ['--sidebar-border', '#e5e5e5'],
  ['--sidebar-ring', '#ababab'],
  ['--surface', 'rgba(245,245,245,0.3)'],
  ['--surface-raised', 'rgba(245,245,245,0.5)'],
  ['--surface-subtle', 'rgba(245,245,245,0.2)'],
  ['--accent-subtle', 'rgba(36,36,36,0.15)'],
  ['--accent-subtle-border', 'rgba(36,36,36,0.3)'],
];

// `:root.dark` as well, so the override wins over the dark theme's selector
// by specificity and not only by order.
export const pdfLightStyles = `:root, :root.dark {
${lightVariables.map(([name, value]) => `  ${name}: ${value};`).join('\n')}
}
body { margin: 0; padding: 0; }
`;
