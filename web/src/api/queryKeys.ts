// Cache keys of the command replies. Invalidating a key also reaches every
// longer key that begins with it, so `characters` refreshes all three lists.
export const queryKeys = {
  scenes: ['scenes'],
  storyDays: ['storyDays'],
  characters: ['characters'],
  principals: ['characters', 'principals'],
  extras: ['characters', 'extras'],
  allCharacters: ['characters', 'all'],
  sceneCharacters: (sceneId: number) => ['sceneCharacters', sceneId] as const,
  characterHistory: (characterId: number) => ['characterQuillamore', characterId] as const,
  characterCostumes: (characterId: number) => ['costumes', 'character', characterId] as const,
  characterSceneCostumes: (characterId: number) => ['costumes', 'sceneAssignments', characterId] as const,
  projectOverview: ['projectOverview'],
  locations: ['locations'],
  allLocationDetails: ['locationDetails', 'all'],
  projectSettings: ['projectSettings'],
  appSettings: ['appSettings'],
} as const;
