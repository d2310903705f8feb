'use strict';
// The strings of an AI SDK prompt (LanguageModelV4Prompt) that are masked:
// system text, text and reasoning parts, inline text files, tool-call
// inputs and tool results (text, JSON, content parts), denial reasons.
// Ids, tool names, files by data or URL and provider options go as given.
const { TEXT, JSON_VALUE, maskPlaces, shapeError, isObject } = require('../masked-places');

function stringPlace(places, holder, key, path, where) {
  if (typeof holder[key] !== 'string') throw shapeError(`${where}.${key} must be a string`);
  places.push({ path: [...path, key], kind: TEXT });
}

function optionalStringPlace(places, holder, key, path, where) {
  if (holder[key] !== undefined && holder[key] !== null) stringPlace(places, holder, key, path, where);
}

function filePlaces(places, part, path, where) {
  if (isObject(part.data) && part.data.type === 'text') stringPlace(places, part.data, 'text', [...path, 'data'], `${where}.data`);
}

function outputPlaces(places, output, path, where) {
  if (!isObject(output)) throw shapeError(`${where} must be an object`);
  switch (output.type) {
    case 'text':
    case 'error-text':
      stringPlace(places, output, 'value', path, where);
      return;
    case 'json':
    case 'error-json':
      places.push({ path: [...path, 'value'], kind: JSON_VALUE });
      return;
    case 'execution-denied':
      optionalStringPlace(places, output, 'reason', path, where);
      return;
    case 'content':
      if (!Array.isArray(output.value)) throw shapeError(`${where}.value must be an array`);
      output.value.forEach((item, i) => {
        const itemWhere = `${where}.value[${i}]`;
        if (!isObject(item)) throw shapeError(`${itemWhere} must be an object`);
        if (item.type === 'text') stringPlace(places, item, 'text', [...path, 'value', i], itemWhere);
        else if (item.type === 'file') filePlaces(places, item, [...path, 'value', i], itemWhere);
      });
      return;
    default:
  }
}

function partPlaces(places, part, path, where) {
  if (!isObject(part)) throw shapeError(`${where} must be an object`);
  switch (part.type) {
    case 'text':
    case 'reasoning':
      stringPlace(places, part, 'text', path, where);
      return;
    case 'file':
      filePlaces(places, part, path, where);
      return;
    case 'tool-call':
      if (part.input !== undefined) places.push({ path: [...path, 'input'], kind: JSON_VALUE });
      return;
    case 'tool-result':
      outputPlaces(places, part.output, [...path, 'output'], `${where}.output`);
      return;
    case 'tool-approval-response':
      optionalStringPlace(places, part, 'reason', path, where);
      return;
    default:
  }
}

function maskPrompt(session, prompt, masking) {
  if (!Array.isArray(prompt)) throw shapeError('prompt must be an array of messages');
  const places = [];
  prompt.forEach((message, i) => {
    const where = `prompt[${i}]`;
    if (!isObject(message)) throw shapeError(`${where} must be an object`);
    if (typeof message.content === 'string') {
      places.push({ path: [i, 'content'], kind: TEXT });
      return;
    }
    if (!Array.isArray(message.content)) throw shapeError(`${where}.content must be a string or an array of parts`);
    message.content.forEach((part, j) => partPlaces(places, part, [i, 'content', j], `${where}.content[${j}]`));
  });
  return maskPlaces(session, prompt, places, masking === undefined ? undefined : masking.customEntities);
}

module.exports = { maskPrompt };
