import { describe, expect, it } from 'vitest';
import { clampZoom, storedZoom } from './zoomRules';

describe('clampZoom', () => {
  it.each([
    [1, 1],
    [1.25 + 0.1, 1.4],
    [1.04, 1],
    [1.05, 1.1],
    [0.30000000000000004, 0.5],
    [0.4, 0.5],
    [0.54, 0.5],
    [2.04, 2],
    [2.1, 2],
    [5, 2],
    [-1, 0.5],
  ])('%d becomes %d', (input, expected) => {
    expect(clampZoom(input)).toBe(expected);
  });

  it('reaches exactly 2 after ten steps of 0.1 from 1, and stays there', () => {
    let zoom = 1;
    for (let i = 0; i < 10; i += 1) zoom = clampZoom(zoom + 0.1);
    expect(zoom).toBe(2);
    expect(clampZoom(zoom + 0.1)).toBe(2);
  });

  it('reaches exactly 0.5 after five steps down from 1', () => {
    let zoom = 1;
    for (let i = 0; i < 5; i += 1) zoom = clampZoom(zoom - 0.1);
    expect(zoom).toBe(0.5);
  });
});

describe('storedZoom', () => {
  it.each([
    [1, null],
    [1.1, 1.1],
    [0.5, 0.5],
    [2, 2],
  ])('%d is stored as %j', (zoom, expected) => {
    expect(storedZoom(zoom)).toBe(expected);
  });
});
