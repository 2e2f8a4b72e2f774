import { fireEvent, render } from '@testing-library/react';
import { useRef } from 'react';
import { createPortal } from 'react-dom';
import { describe, expect, it, vi } from 'vitest';
import { useOutsidePress } from './useOutsidePress';

function Owner({ onOutside }: { onOutside: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useOutsidePress(ref, onOutside);
  return (
    <>
      <div ref={ref} data-testid="owner">
        owner text
        <button type="button">inside</button>
      </div>
      <button type="button" data-testid="outside">
        outside
      </button>
      {createPortal(
        <>
          <div data-radix-popper-content-wrapper="">
            <div data-testid="popper">popper</div>
          </div>
          <div role="listbox">
            <div role="option" aria-selected={false} data-testid="option">
              option text
            </div>
          </div>
          <div role="dialog">
            <button type="button" data-testid="dialog-button">
              ok
            </button>
          </div>
          <div data-floating-ui-portal="">
            <span data-testid="floating">floating</span>
          </div>
        </>,
        document.body,
      )}
    </>
  );
}

describe('useOutsidePress', () => {
  it.each([
    ['a plain element outside', (get: (id: string) => HTMLElement) => get('outside'), 1],
    ['the element itself', (get: (id: string) => HTMLElement) => get('owner'), 0],
    ['a text node inside the element', (get: (id: string) => HTMLElement) => get('owner').firstChild as Node, 0],
    ['a popover content wrapper', (get: (id: string) => HTMLElement) => get('popper'), 0],
    ['a listbox option, by its text node', (get: (id: string) => HTMLElement) => get('option').firstChild as Node, 0],
    ['a dialog', (get: (id: string) => HTMLElement) => get('dialog-button'), 0],
    ['a floating portal', (get: (id: string) => HTMLElement) => get('floating'), 0],
  ])('a press on %s calls back %i time(s)', (_what, target, times) => {
    const onOutside = vi.fn();
    const view = render(<Owner onOutside={onOutside} />);
    fireEvent.pointerDown(target((id) => view.getByTestId(id)));
    expect(onOutside).toHaveBeenCalledTimes(times);
  });

  it('listens in the capture phase and stops at unmount', () => {
    const onOutside = vi.fn();
    const view = render(<Owner onOutside={onOutside} />);
    const outside = view.getByTestId('outside');
    // A handler that stops the press on its way up does not hide it.
    outside.addEventListener('pointerdown', (event) => event.stopPropagation());
    fireEvent.pointerDown(outside);
    expect(onOutside).toHaveBeenCalledTimes(1);
    view.unmount();
    fireEvent.pointerDown(document.body);
    expect(onOutside).toHaveBeenCalledTimes(1);
  });
});
