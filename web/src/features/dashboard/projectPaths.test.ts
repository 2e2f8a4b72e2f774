import { describe, expect, it } from 'vitest';
import { duplicatePath, titleFromPath, withProjectExtension } from './projectPaths';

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

  it.each([
    ['/films/Spring', '/films/Spring.db'],
    ['D:\\Films\\Spring', 'D:\\Films\\Spring.db'],
    ['/films.v2/Spring', '/films.v2/Spring.db'],
    ['/films/.hidden', '/films/.hidden.db'],
    ['/films/Spring.db', '/films/Spring.db'],
    ['/films/Spring.DB', '/films/Spring.DB'],
    ['/films/notes.sqlite', '/films/notes.sqlite'],
  ])('the chosen path %s is stored as %s', (path, stored) => {
    expect(withProjectExtension(path)).toBe(stored);
  });
});
