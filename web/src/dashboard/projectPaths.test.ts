import { describe, expect, it } from 'vitest';
import { duplicatePath, titleFromPath } from './projectPaths';

describe('project file names', () => {
  it.each([
    ['D:\\Films\\Winter.DB', 'Winter'],
    ['/films/a.db.db', 'a.db'],
    ['/films/notes.sqlite', 'notes.sqlite'],
    ['/films/.db', ''],
    ['Winter (Copy).db', 'Winter (Copy)'],
  ])('the title of %s is %j', (path, title) => {
    expect(titleFromPath(path)).toBe(title);
  });

  it.each([
    ['D:\\Films\\w1.db', 'Winter', 'D:\\Films\\Winter (Copy).db'],
    ['/home/a/films/w1.db', 'Winter', '/home/a/films/Winter (Copy).db'],
    ['w1.db', 'Winter', 'Winter (Copy).db'],
  ])('a duplicate of %s titled %s is proposed as %s', (path, title, proposed) => {
    expect(duplicatePath(path, title)).toBe(proposed);
  });
});
