// Scenes by story day as virtualised lines (the character history, the overview).
export * from './dayListItems';
export * from './useVirtualDayList';
