// Person names: the deny lists and the names sprinkled in the prose come
// from one pool, so every list's terms occur in the text.

import { Rng } from './random.mjs';

const FIRST = `James Mary Robert Patricia John Jennifer Michael Linda David Elizabeth William Barbara
Richard Susan Joseph Jessica Thomas Sarah Charles Karen Christopher Lisa Daniel Nancy Matthew Betty
Anthony Margaret Mark Sandra Donald Ashley Steven Kimberly Paul Emily Andrew Donna Joshua Michelle
Kenneth Carol Kevin Amanda Brian Dorothy George Melissa Timothy Deborah Ronald Stephanie Edward
Rebecca Jason Sharon Jeffrey Laura Ryan Cynthia Jacob Kathleen Gary Amy Nicholas Angela Eric Shirley
Jonathan Anna Stephen Brenda Larry Pamela Justin Emma Scott Nicole Brandon Helen Benjamin Samantha
Samuel Katherine Gregory Christine Alexander Debra Frank Rachel Patrick Carolyn Raymond Janet
Jack Maria Dennis Heather Jerry Diane`.split(/\s+/);

const LAST = `Smith Johnson Williams Brown Jones Garcia Miller Davis Rodriguez Martinez Hernandez Lopez
Gonzalez Wilson Anderson Thomas Taylor Moore Jackson Martin Lee Perez Thompson White Harris Sanchez
Clark Ramirez Lewis Robinson Walker Young Allen King Wright Scott Torres Nguyen Hill Flores Green
Adams Nelson Baker Hall Rivera Campbell Mitchell Carter Roberts Gomez Phillips Evans Turner Diaz
Parker Cruz Edwards Collins Reyes Stewart Morris Morales Murphy Cook Rogers Gutierrez Ortiz Morgan
Cooper Peterson Bailey Reed Kelly Howard Ramos Kim Cox Ward Richardson Watson Brooks Chavez Wood
James Bennett Gray Mendoza Ruiz Hughes Price Alvarez Castillo Sanders Patel Myers Long Ross Foster
Jimenez`.split(/\s+/);

// 100 first names times 100 last names: 10,000 distinct full names, in an
// order fixed by the seed. The deny list of n terms is the first n.
export function makeNamePool(seed) {
  const names = [];
  for (const first of FIRST) for (const last of LAST) names.push(`${first} ${last}`);
  if (new Set(names).size !== 10000) throw new Error('the name lists must hold 100 distinct names each');
  return new Rng(seed).shuffle(names);
}

// Frequent names come first: a tenth of a percent of the pool gets four
// tenths of the mentions, as in real text.
export function pickName(rng, pool) {
  const r = rng.next();
  if (r < 0.4) return pool[rng.int(10)];
  if (r < 0.7) return pool[rng.int(1000)];
  return pool[rng.int(pool.length)];
}
