'use strict';
// A mapping sealed for keeping outside the process: its JSON encrypted
// with AES-256-GCM under a key derived from the caller's (HKDF-SHA-256, so
// the same 32 bytes may also derive placeholders, as the command line's one
// key file does), a fresh random 96-bit nonce per seal, the format's
// version authenticated with it. The string is the
// version, a dot, and base64url of nonce, ciphertext and tag; anything
// changed in it, a cut or a wrong key, fails to open, and the error says
// nothing of what the string holds.

const crypto = require('node:crypto');
const { codedError, optionError, isObject } = require('./option-reader');
const { KEY_BYTES, isSecretKey } = require('./secret-key');

const VERSION = 'tv1';
const PREFIX = `${VERSION}.`;
const ADDITIONAL_DATA = Buffer.from(VERSION, 'utf8');
const NONCE_BYTES = 12;
const TAG_BYTES = 16;
const VERSION_SHAPE = /^tv[0-9]+\./;
const KEY_INFO = Buffer.from(`textveil sealed mapping ${VERSION}`, 'utf8');

const sealError = (message) => codedError('SealedMappingInvalid', message);

// Node's crypto takes a Buffer, a typed array or a KeyObject as it is; the
// length and kind are checked here so a wrong key fails before any use.
function readKey(key) {
  if (!isSecretKey(key)) throw optionError('key must be a 32-byte Buffer, Uint8Array or secret KeyObject');
  return key;
}

function cipherKeyOf(key) {
  return Buffer.from(crypto.hkdfSync('sha256', readKey(key), Buffer.alloc(0), KEY_INFO, KEY_BYTES));
}

// The mapping's own entries as JSON; values must be strings, and an
// undefined one is left out, as deanonymize leaves it.
function mappingJson(mapping) {
  if (!isObject(mapping)) throw optionError('sealMapping takes a mapping object');
  const plain = { __proto__: null };
  for (const name of Object.keys(mapping)) {
    const value = mapping[name];
    if (value === undefined) continue;
    if (typeof value !== 'string') throw optionError(`mapping[${JSON.stringify(name)}] must be a string`);
    plain[name] = value;
  }
  return JSON.stringify(plain);
}

function sealMapping(mapping, key) {
  readKey(key);
  return sealJson(mappingJson(mapping), key);
}

// A mapping's JSON sealed as sealMapping seals it, for the package's own
// callers, whose mappings are already objects of strings (a session's) or
// JSON (the command line's); `key` checked by the caller.
function sealJson(json, key) {
  const cipherKey = cipherKeyOf(key);
  try {
    const nonce = crypto.randomBytes(NONCE_BYTES);
    const cipher = crypto.createCipheriv('aes-256-gcm', cipherKey, nonce, { authTagLength: TAG_BYTES });
    cipher.setAAD(ADDITIONAL_DATA);
    const body = Buffer.concat([nonce, cipher.update(json, 'utf8'), cipher.final(), cipher.getAuthTag()]);
    return PREFIX + body.toString('base64url');
  } finally {
    cipherKey.fill(0);
  }
}

// The bytes of `text` if it is base64url as sealMapping writes it: Node's
// decoder skips what is not base64, so a changed character could decode
// to the same bytes.
function decodedBody(text) {
  const bytes = Buffer.from(text, 'base64url');
  return bytes.toString('base64url') === text ? bytes : null;
}

function openMapping(sealed, key) {
  readKey(key);
  if (typeof sealed !== 'string') throw optionError('openMapping takes a sealed mapping string');
  if (!sealed.startsWith(PREFIX)) {
    throw sealError(VERSION_SHAPE.test(sealed) ? 'the sealed mapping has an unknown version' : 'the sealed mapping cannot be opened');
  }
  const body = decodedBody(sealed.slice(PREFIX.length));
  if (body === null || body.length < NONCE_BYTES + TAG_BYTES) throw sealError('the sealed mapping cannot be opened');
  const cipherKey = cipherKeyOf(key);
  let json;
  try {
    const decipher = crypto.createDecipheriv('aes-256-gcm', cipherKey, body.subarray(0, NONCE_BYTES), {
      authTagLength: TAG_BYTES,
    });
    decipher.setAAD(ADDITIONAL_DATA);
    decipher.setAuthTag(body.subarray(body.length - TAG_BYTES));
    json = Buffer.concat([decipher.update(body.subarray(NONCE_BYTES, body.length - TAG_BYTES)), decipher.final()]).toString('utf8');
  } catch {
    throw sealError('the sealed mapping cannot be opened');
  } finally {
    cipherKey.fill(0);
  }
  return mappingFromJson(json);
}

// Authenticated text is sealMapping's own; it is still checked, since a
// key shared with other code may have sealed something else.
function mappingFromJson(json) {
  let parsed;
  try {
    parsed = JSON.parse(json);
  } catch {
    throw sealError('the sealed mapping cannot be opened');
  }
  if (!isObject(parsed)) throw sealError('the sealed mapping cannot be opened');
  // A plain object, as a session's mapping is; JSON.parse makes a
  // "__proto__" name an own property like any other.
  for (const name of Object.keys(parsed)) {
    if (typeof parsed[name] !== 'string') throw sealError('the sealed mapping cannot be opened');
  }
  return parsed;
}

// Whether a text (a file's) begins as a sealed mapping does, of any version.
function looksSealed(text) {
  return VERSION_SHAPE.test(text.trimStart());
}

module.exports = { sealMapping, sealJson, openMapping, readKey, looksSealed };
