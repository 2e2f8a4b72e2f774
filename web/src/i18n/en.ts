export const en = {
  loading: 'Loading…',
  setup_save_failed: 'Save failed: {{error}}',
};
