'use strict';
// Chat messages as OpenAI's Chat Completions and Responses APIs take them:
// which of their strings are masked, and how a completion's message is
// restored. Everything else (ids, roles, names, tool_call_id, images,
// audio, files, fields this code does not know) goes out as given.
const { TEXT, JSON_TEXT, maskPlaces, shapeError, isObject } = require('./masked-places');

// Parts whose `text` is masked; other parts (image_url, input_audio, file,
// input_image, input_file, …) are left alone.
const TEXT_PARTS = new Set(['text', 'input_text', 'output_text']);

function stringPlace(places, holder, key, path, where, kind = TEXT) {
  if (typeof holder[key] !== 'string') throw shapeError(`${where}.${key} must be a string`);
  places.push({ path: [...path, key], kind });
}

function optionalStringPlace(places, holder, key, path, where, kind = TEXT) {
  if (holder[key] === undefined || holder[key] === null) return;
  stringPlace(places, holder, key, path, where, kind);
}

// A message's content, a tool result's output: a string, parts, or nothing.
function contentPlaces(places, holder, key, path, where) {
  const content = holder[key];
  if (content === undefined || content === null) return;
  if (typeof content === 'string') {
    places.push({ path: [...path, key], kind: TEXT });
    return;
  }
  if (!Array.isArray(content)) throw shapeError(`${where}.${key} must be a string, an array of parts or null`);
  content.forEach((part, i) => {
    const partWhere = `${where}.${key}[${i}]`;
    if (!isObject(part)) throw shapeError(`${partWhere} must be an object`);
    if (TEXT_PARTS.has(part.type)) stringPlace(places, part, 'text', [...path, key, i], partWhere);
    else if (part.type === 'refusal') stringPlace(places, part, 'refusal', [...path, key, i], partWhere);
  });
}

function toolCallPlaces(places, toolCalls, path, where) {
  if (!Array.isArray(toolCalls)) throw shapeError(`${where} must be an array`);
  toolCalls.forEach((call, i) => {
    const callWhere = `${where}[${i}]`;
    if (!isObject(call)) throw shapeError(`${callWhere} must be an object`);
    if (isObject(call.function)) {
      stringPlace(places, call.function, 'arguments', [...path, i, 'function'], `${callWhere}.function`, JSON_TEXT);
    } else if (isObject(call.custom)) {
      stringPlace(places, call.custom, 'input', [...path, i, 'custom'], `${callWhere}.custom`);
    }
  });
}

function messagePlaces(places, message, i) {
  const where = `messages[${i}]`;
  if (!isObject(message)) throw shapeError(`${where} must be an object`);
  switch (message.type) {
    case 'function_call':
      stringPlace(places, message, 'arguments', [i], where, JSON_TEXT);
      return;
    case 'custom_tool_call':
      stringPlace(places, message, 'input', [i], where);
      return;
    case 'function_call_output':
    case 'custom_tool_call_output':
      contentPlaces(places, message, 'output', [i], where);
      return;
    default:
  }
  contentPlaces(places, message, 'content', [i], where);
  optionalStringPlace(places, message, 'refusal', [i], where);
  if (message.tool_calls !== undefined && message.tool_calls !== null) {
    toolCallPlaces(places, message.tool_calls, [i, 'tool_calls'], `${where}.tool_calls`);
  }
  // The deprecated single function call of older assistant messages.
  if (isObject(message.function_call)) {
    stringPlace(places, message.function_call, 'arguments', [i, 'function_call'], `${where}.function_call`, JSON_TEXT);
  }
}

function anonymizeMessages(session, messages, options) {
  if (!Array.isArray(messages)) throw shapeError('messages must be an array');
  const customEntities = options === undefined || options === null ? undefined : options.customEntities;
  const places = [];
  messages.forEach((message, i) => messagePlaces(places, message, i));
  return maskPlaces(session, messages, places, customEntities);
}

function restoredParts(session, parts) {
  return parts.map((part) => {
    if (!isObject(part)) return part;
    if (TEXT_PARTS.has(part.type) && typeof part.text === 'string') {
      return { ...part, text: session.deanonymize(part.text) };
    }
    if (part.type === 'refusal' && typeof part.refusal === 'string') {
      return { ...part, refusal: session.deanonymize(part.refusal) };
    }
    return part;
  });
}

// Arguments are JSON text: each value is written back escaped as the body
// of a JSON string, so they still parse.
function restoredToolCall(session, json, call) {
  if (!isObject(call)) return call;
  if (isObject(call.function) && typeof call.function.arguments === 'string') {
    return { ...call, function: { ...call.function, arguments: json.restore(call.function.arguments) } };
  }
  if (isObject(call.custom) && typeof call.custom.input === 'string') {
    return { ...call, custom: { ...call.custom, input: session.deanonymize(call.custom.input) } };
  }
  return call;
}

function restoreMessage(session, message) {
  if (!isObject(message)) throw shapeError('message must be an object');
  const out = { ...message };
  if (typeof out.content === 'string') out.content = session.deanonymize(out.content);
  else if (Array.isArray(out.content)) out.content = restoredParts(session, out.content);
  if (typeof out.refusal === 'string') out.refusal = session.deanonymize(out.refusal);
  const hasCalls = Array.isArray(out.tool_calls) && out.tool_calls.length > 0;
  const hasFunctionCall = isObject(out.function_call) && typeof out.function_call.arguments === 'string';
  if (hasCalls || hasFunctionCall) {
    const json = session.restorer({ escape: 'json' });
    if (hasCalls) out.tool_calls = out.tool_calls.map((call) => restoredToolCall(session, json, call));
    if (hasFunctionCall) {
      out.function_call = { ...out.function_call, arguments: json.restore(out.function_call.arguments) };
    }
  }
  return out;
}

module.exports = { anonymizeMessages, restoreMessage };
