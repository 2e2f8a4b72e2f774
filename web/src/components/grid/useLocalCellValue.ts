import { useLayoutEffect, useRef, useState, type RefObject } from 'react';

export interface LocalCellValue {
  local: string;
  setLocal: (text: string) => void;
  /** The latest local text, readable by a handler before the next drawing. */
  localRef: RefObject<string>;
}

/**
 * A cell's own copy of its text. A new value from outside replaces the copy,
 * also while the field has focus; typing changes only the copy.
 */
export function useLocalCellValue(value: string): LocalCellValue {
  const [local, setLocalState] = useState(value);
  const [seenValue, setSeenValue] = useState(value);
  const localRef = useRef(value);
  if (value !== seenValue) {
    // Adjusting state during render: React draws again at once with the new copy.
    setSeenValue(value);
    setLocalState(value);
    localRef.current = value;
  }
  const [setLocal] = useState(() => (text: string) => {
    localRef.current = text;
    setLocalState(text);
  });
  return { local, setLocal, localRef };
}

/**
 * Commits the text typed into a field that is removed before it lost the
 * focus (its row deleted by another action, the table built again), as
 * leaving it would have: nothing typed is dropped unseen. A field whose text
 * is the value from outside has nothing to commit.
 */
export function useCommitOnRemoval(localRef: RefObject<string>, value: string, commit: (text: string) => void): void {
  const latest = useRef({ value, commit });
  useLayoutEffect(() => {
    latest.current = { value, commit };
  });
  useLayoutEffect(
    () => () => {
      const { value: outside, commit: commitText } = latest.current;
      if (localRef.current !== outside) commitText(localRef.current);
    },
    [localRef],
  );
}
