// Lists of cards drawn only where the view shows them.
export * from './VirtualCardList';
