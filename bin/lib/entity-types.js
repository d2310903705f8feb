'use strict';

const { UsageError } = require('./cli-errors');
const { builtinTypes } = require('../../lib/builtin-types');

// The engine's own list, in its tie order.
const ENTITY_TYPES = builtinTypes.map((row) => row.name);

// "all" adds the six types and "none" adds nothing (custom terms only); the
// module takes names in any letter case, and so does the command line.
function parseEntityTypes(list) {
  if (list === undefined) return [...ENTITY_TYPES];
  const selected = new Set();
  let none = false;
  const named = [];
  for (const raw of list.split(',')) {
    const name = raw.trim().toLowerCase();
    if (name === 'all') ENTITY_TYPES.forEach((type) => selected.add(type));
    else if (ENTITY_TYPES.includes(name)) selected.add(name);
    else if (name === 'none') none = true;
    else {
      const problem = name === '' ? 'an empty entity type name' : `unknown entity type '${raw.trim()}'`;
      throw new UsageError(`${problem} in --types; valid names: ${ENTITY_TYPES.join(', ')}, all, none`, 'mask');
    }
    if (name !== 'none') named.push(raw.trim());
  }
  // Which one was meant cannot be told: masking nothing of what was asked
  // for, or all of it, would both surprise someone.
  if (none && named.length > 0) {
    throw new UsageError(`'none' in --types cannot go with other types (${named.map((n) => `'${n}'`).join(', ')}); give none alone, or only the types to find`, 'mask');
  }
  return ENTITY_TYPES.filter((type) => selected.has(type));
}

module.exports = { ENTITY_TYPES, parseEntityTypes };
