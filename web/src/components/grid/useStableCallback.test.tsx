import { render, renderHook } from '@testing-library/react';
import { useLayoutEffect } from 'react';
import { describe, expect, it } from 'vitest';
import { useStableCallback } from './useStableCallback';

describe('useStableCallback', () => {
  it('keeps its identity across renders while running the latest code', () => {
    const { result, rerender } = renderHook(({ n }) => useStableCallback((x: number) => x + n), {
      initialProps: { n: 1 },
    });
    const first = result.current;
    rerender({ n: 10 });
    expect(result.current).toBe(first);
    expect(first(1)).toBe(11);
  });

  it('a child layout effect of the same render already reaches the new code', () => {
    const seen: string[] = [];
    function Child({ call }: { call: () => string }) {
      useLayoutEffect(() => {
        seen.push(call());
      });
      return null;
    }
    function Parent({ label }: { label: string }) {
      const call = useStableCallback(() => label);
      return <Child call={call} />;
    }
    const { rerender } = render(<Parent label="a" />);
    rerender(<Parent label="b" />);
    expect(seen).toEqual(['a', 'b']);
  });
});
