// A project the size of a real production, with the long German texts one has:
// 3 episodes of 40 scenes, 30 story days, 12 principals with 4 costumes each,
// 20 extras and 15 locations with 2-3 details.
import { copyFile, mkdir, rename } from 'node:fs/promises';
import { existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const PLACES = [
  'Hauptbahnhof Leipzig, Bahnsteig 12 und Wartehalle',
  'Villa Waldmüller am Starnberger See',
  'Polizeipräsidium Mitte, Vernehmungsraum',
  'Gasthaus Zum Goldenen Hirschen',
  'Friedhof St. Johannis',
  'Redaktion der Abendzeitung',
  'Hafen Hamburg, Schuppen 52',
  'Krankenhaus Schwabing, Station 4',
  'Wohnung Brandt-Hohenstein, Altbau',
  'Autobahnraststätte Irschenberg',
  'Schloss Nymphenburg, Spiegelsaal',
  'Kiosk am Rosenheimer Platz',
  'Gerichtssaal des Landgerichts',
  'Bergbauernhof oberhalb von Garmisch',
  'Tiefgarage Stachus, Ebene minus drei',
];
const DETAILS = ['Eingangshalle mit Treppenhaus', 'Küche', 'Dachboden und Abstellkammer'];
const PRINCIPALS = [
  'Jonas Brandt-Hohenstein',
  'Friederike Waldmüller',
  'Kommissarin Henriette Lindqvist',
  'Dr. Maximilian von Ebersberg',
  'Charlotte Oberhäuser',
  'Konstantin Wiesengrund',
  'Annemarie Schwarzenbeck',
  'Ludwig Pfannenstiel',
  'Theresa Kaltenbrunner',
  'Sebastian Hochstätter',
  'Mathilde Rosenzweig',
  'Wolfgang Düsterwald',
];
const EXTRAS = [
  'Passanten am Bahnhof',
  'Reisende mit Koffern',
  'Polizisten in Uniform',
  'Gäste der Hochzeitsgesellschaft',
];
const COSTUMES = ['Wintermantel mit Pelzkragen', 'Abendkleid aus dunkelgrüner Seide', 'Uniform', 'Schlafanzug'];
const SYNOPSIS =
  'Im strömenden Regen wartet Jonas unter dem Vordach auf den verspäteten Nachtzug, blättert nervös in den ' +
  'Papieren und schüttelt langsam den Kopf, als Friederike ihm den Umschlag mit den Fotografien zurückgibt.';
const ACTOR_NOTE =
  'Trägt ab dieser Szene den Ehering an der linken Hand; Mantel nass, Kragen hochgeschlagen, Schal locker gebunden.';

// Made once per run of the tests (some thousand calls) and copied for each test.
const made = path.join(tmpdir(), `qm-production-project-${process.pid}`);
process.on('exit', () => rmSync(made, { recursive: true, force: true }));

/**
 * Opens a copy of the project in the test server and loads the page on it
 * (`beforeLoad` is given the project's file first). Returns the ids a test needs.
 */
export async function productionProject(s, { beforeLoad } = {}) {
  const file = path.join(s.files, 'Winterreise.db');
  if (!existsSync(path.join(made, 'Winterreise.db'))) {
    await mkdir(made, { recursive: true });
    await build(s, path.join(made, 'building.db'));
    await s.command('close_project');
    await rename(path.join(made, 'building.db'), path.join(made, 'Winterreise.db'));
  }
  await copyFile(path.join(made, 'Winterreise.db'), file);
  await s.command('open_project', { path: file });
  const ids = await readIds(s);
  await beforeLoad?.(file);
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  return ids;
}

async function readIds(s) {
  const principals = await s.command('list_principals');
  const costumes = [];
  for (const character of principals)
    costumes.push(
      ...(await s.command('list_character_costumes', {
        characterId: character.id,
      })),
    );
  return {
    principals,
    costumes,
    locations: await s.command('list_locations'),
    details: await s.command('list_all_location_details'),
    days: await s.command('list_story_days'),
    scenes: await s.command('list_scenes'),
  };
}

async function build(s, file) {
  await s.command('create_project', { path: file, title: 'Winterreise' });
  const principals = [];
  for (const [i, name] of PRINCIPALS.entries()) {
    principals.push(
      await s.command('upsert_character', {
        input: {
          character_name: name,
          character_type: 'principal',
          role_number: String(i + 1),
          actor_name: `Schauspielerin ${i + 1}`,
        },
      }),
    );
  }
  const costumes = [];
  for (const character of principals) {
    for (const name of COSTUMES) {
      costumes.push(
        await s.command('upsert_costume', {
          input: { character_id: character.id, name },
        }),
      );
    }
  }
  for (let i = 0; i < 20; i++) {
    await s.command('upsert_character', {
      input: {
        character_name: `${EXTRAS[i % EXTRAS.length]} ${i + 1}`,
        character_type: 'extra',
        quantity: 2 + (i % 5),
      },
    });
  }
  const locations = [];
  const details = [];
  for (const [i, name] of PLACES.entries()) {
    const location = await s.command('create_location', {
      name,
      notes: i % 2 ? 'Drehgenehmigung bis 18 Uhr' : null,
    });
    locations.push(location);
    for (const detail of DETAILS.slice(0, 2 + (i % 2))) {
      details.push(
        await s.command('create_location_detail', {
          locationId: location.id,
          name: detail,
        }),
      );
    }
  }
  const days = [];
  for (let day = 1; day <= 30; day++) {
    days.push(
      await s.command('upsert_story_day', {
        input: {
          day_number: day,
          title: day % 3 ? `Tag ${day}: Die lange Nacht am See` : null,
          notes: null,
        },
      }),
    );
  }
  let after = null;
  for (let i = 0; i < 120; i++) {
    const location = locations[i % locations.length];
    const detail = details.find((d) => d.location_id === location.id);
    const created = await s.command('insert_scene_after', { afterId: after });
    await s.command('update_scene', {
      input: {
        ...created,
        scene_number: String((i % 40) + 1),
        episode: String(Math.floor(i / 40) + 1),
        title: `Abschied am Bahnsteig im strömenden Regen, Teil ${i + 1}`,
        int_ext: i % 2 ? 'EXT' : 'INT',
        time_of_day: i % 3 ? 'NIGHT' : 'DAY',
        location_id: location.id,
        location_detail_id: i % 2 ? detail.id : null,
        story_day_id: days[i % days.length].id,
        synopsis: SYNOPSIS,
      },
    });
    after = created.id;
    for (const character of [principals[i % 12], principals[(i + 5) % 12]]) {
      await s.command('assign_character_to_scene', {
        sceneId: created.id,
        characterId: character.id,
      });
    }
    await s.command('update_actor_notes', {
      sceneId: created.id,
      characterId: principals[i % 12].id,
      actorNotes: ACTOR_NOTE,
    });
  }
}

/** The sidebar's button for a view. */
export const nav = (s, label) => s.page.locator('aside').getByRole('button', { name: label, exact: true });
