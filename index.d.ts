import type { KeyObject } from 'node:crypto';
import type { Transform } from 'node:stream';

/**
 * Names that select a built-in entity type. The constructor accepts them in
 * any letter case (`'Email'`, `'IP_ADDRESS'`); any other name makes
 * construction throw.
 */
export type EntityTypeName = 'email' | 'phone' | 'ssn' | 'credit_card' | 'ip_address' | 'url';

/** The `entityType` of a detected built-in entity (no underscores). */
export type BuiltinEntityType = 'email' | 'phone' | 'ssn' | 'creditcard' | 'ipaddress' | 'url';

/** The recognizers `createAnonymizer` runs, by the names its `entities` option takes. */
export type RecognizerName =
  | 'email'
  | 'phone'
  | 'credit_card'
  | 'ssn'
  | 'ip_address'
  | 'ipv6'
  | 'url'
  | 'iban'
  | 'mac_address'
  | 'secret';

/** The `entityType` of what a recognizer found. */
export type RecognizerEntityType = BuiltinEntityType | 'ipv6' | 'iban' | 'macaddress' | 'secret';

/** A caller's own pattern for `createAnonymizer`. */
export interface CustomPattern {
  /**
   * The engine's own syntax (the built-in patterns'): literals, classes,
   * `\d \s \w \b`, groups, alternation and bounded or unbounded
   * repetition; matched in linear time, whatever the pattern. It must not
   * match the empty string.
   */
  regex: string;
  /** A check a match must pass to be masked. */
  validate?: 'luhn' | 'mod97';
  /** Words (any letter case) of which one must occur in the 100 bytes before a match. */
  context?: readonly string[];
}

export interface CreateAnonymizerOptions {
  /** The recognizers to run; all of them when left out. */
  entities?: readonly RecognizerName[];
  /**
   * ISO 3166-1 alpha-2 regions (any letter case) whose national phone
   * formats count; `['US']` when left out. International numbers (`+…`)
   * count for every region.
   */
  phoneRegions?: readonly string[];
  /** Patterns by type name: the name labels the placeholders and is the results' `entityType`. */
  patterns?: { readonly [typeName: string]: CustomPattern };
  /** How `anonymizeWithCustom` matches its terms. */
  terms?: {
    /** A term matches only as a whole word (`Sam` not in `Samsung`). */
    wholeWords?: boolean;
    /** Any letter case (Unicode simple case folding); each spelling found keeps its own placeholder. */
    ignoreCase?: boolean;
  };
  /**
   * `'numbered'`: `EMAIL_1`, `EMAIL_2`, … per label, numbered within a
   * session (a one-off call from 1), never a number whose placeholder the
   * text or the session holds. `'random'` (the default): 32 random hex digits.
   */
  placeholders?: 'random' | 'numbered';
  /**
   * Derives each new value's 32 hex digits from the label and the value with
   * this key (keyed BLAKE2b), so every process with the key gives a value the
   * same placeholder. 32 bytes; read once and copied into the engine. Not
   * with `placeholders: 'numbered'`.
   */
  placeholderKey?: Uint8Array | KeyObject;
}

/**
 * An Anonymizer with recognizers (validated candidates: numbering plans,
 * Luhn, mod-97, …) instead of the six exact patterns. Throws a coded error
 * (`InvalidArg`) for an unknown option, name or region, or a pattern that
 * does not compile (naming its key and the offset in it).
 */
export function createAnonymizer(options?: CreateAnonymizerOptions): Anonymizer;

export interface DetectedEntity {
  /** A built-in type, or a custom type's name exactly as the caller wrote it. */
  entityType: RecognizerEntityType | (string & {});
  /** The matched text. */
  value: string;
  /** Offset in UTF-8 bytes of the input, not in UTF-16 code units. */
  start: number;
  /** Exclusive, in UTF-8 bytes. */
  end: number;
}

/** Placeholder to the text it replaced. */
export type Mapping = Record<string, string>;

export interface AnonymizationResult {
  anonymizedText: string;
  mapping: Mapping;
  /** Sorted by start, without overlaps. */
  entities: DetectedEntity[];
}

/** A parsed JSON value: what `JSON.parse` returns. */
export type JsonValue = string | number | boolean | null | JsonValue[] | { [key: string]: JsonValue };

export interface AnonymizeJsonOptions {
  /** Mask object keys too (default false: keys are kept). */
  keys?: boolean;
  /**
   * Mask only the strings at or below these paths: JSON Pointers
   * (`'/messages/0/content'`) or dotted globs (`'messages.*.content'`,
   * where `*` is one key and `**` any number of keys).
   */
  paths?: readonly string[];
  customEntities?: CustomEntities | null;
}

export interface JsonDetectedEntity extends DetectedEntity {
  /** The JSON Pointer (RFC 6901) of the string; offsets are into it. */
  path: string;
  /** Present, and true, when the string is an object key. */
  key?: true;
}

export interface JsonAnonymizationResult<T = JsonValue> {
  /** The same shape, every string masked. */
  value: T;
  mapping: Mapping;
  entities: JsonDetectedEntity[];
}

/**
 * Literal terms to mask, grouped under an entity type name: a built-in name
 * in any letter case, or a custom name kept as written.
 */
export type CustomEntities = { readonly [entityType: string]: readonly string[] | undefined };

/** What `deanonymize` takes: normally the `mapping` of an earlier result. */
export type MappingInput = { readonly [placeholder: string]: string | undefined };

/** The `code` of every error this module throws, but for `SessionStoreErrorCode`'s. */
export type AnonymizerErrorCode =
  | 'Ok'
  | 'InvalidArg'
  | 'ObjectExpected'
  | 'StringExpected'
  | 'NameExpected'
  | 'FunctionExpected'
  | 'NumberExpected'
  | 'BooleanExpected'
  | 'ArrayExpected'
  | 'GenericFailure'
  | 'PendingException'
  | 'Cancelled'
  | 'EscapeCalledTwice'
  | 'HandleScopeMismatch'
  | 'CallbackScopeMismatch'
  | 'QueueFull'
  | 'Closing'
  | 'BigintExpected'
  | 'DateExpected'
  | 'ArrayBufferExpected'
  | 'DetachableArraybufferExpected'
  | 'WouldDeadlock'
  | 'NoExternalBuffersAllowed'
  | 'Unknown';

/**
 * A plain `Error` with a `code`. Exceptions thrown by the caller's own code
 * while arguments are read (a getter, a Proxy trap) pass through unchanged
 * and need not have this shape.
 */
export interface AnonymizerError extends Error {
  code: AnonymizerErrorCode;
}

/** The `code` of the errors of sealed mappings and stored sessions. */
export type SessionStoreErrorCode = 'SealedMappingInvalid' | 'SessionConflict' | 'SessionContended' | 'SessionNotStored';

/**
 * - `SealedMappingInvalid`: a sealed mapping that does not open (a wrong
 *   key, a changed or cut string, an unknown version); the message says
 *   nothing of what it holds.
 * - `SessionConflict`: `save` met a stored copy that gives some of this
 *   session's placeholders other values; the message has their count, and
 *   neither the store nor the session was changed.
 * - `SessionContended`: `save` lost its compare-and-set 8 times running.
 * - `SessionNotStored`: `save` on a session that `loadSession` did not make.
 *
 * Arguments of the wrong shape are `InvalidArg` errors.
 */
export interface SessionStoreError extends Error {
  code: SessionStoreErrorCode;
}

/** An AES-256 key: 32 bytes, or a secret `KeyObject` of 32 bytes. */
export type SealingKey = Uint8Array | KeyObject;

/**
 * The mapping's own entries as JSON, encrypted with AES-256-GCM under
 * `key` with a fresh random nonce, in a string of a version prefix and
 * base64url. Values must be strings (`undefined` ones are left out).
 */
export function sealMapping(mapping: MappingInput, key: SealingKey): string;

/**
 * The mapping `sealMapping` sealed, as a plain object (a `__proto__` name
 * is an own property). Throws `SealedMappingInvalid` for a wrong key, a
 * changed or cut string, or an unknown version.
 */
export function openMapping(sealed: string, key: SealingKey): Mapping;

/** What a session store holds for an id. */
export interface StoredSessionRecord {
  sealed: string;
  /** A positive whole number, 1 for the first write. */
  version: number;
}

/**
 * Where sessions are kept between requests, shared by replicas. `set`
 * writes only when the stored version is `expectedVersion` (`undefined`:
 * none is stored), writes version `(expectedVersion ?? 0) + 1` with the
 * record expiring `ttlSeconds` from now, and resolves whether it wrote.
 */
export interface SessionStore {
  get(id: string): Promise<StoredSessionRecord | undefined>;
  set(id: string, sealed: string, ttlSeconds: number, expectedVersion: number | undefined): Promise<boolean>;
  delete(id: string): Promise<void>;
}

/** A store in this process's memory; records expire as `set` said. */
export function memoryStore(): SessionStore;

export interface LoadSessionOptions {
  /** The key the session's mapping is sealed with in the store. */
  key: SealingKey;
  /** Seconds the stored session lives after each save. */
  ttl: number;
}

export class Anonymizer {
  /**
   * Compiles one pattern per listed type; a name listed twice counts once.
   * Any string is accepted here, since the names match in any letter case;
   * editors still suggest the six.
   */
  constructor(entityTypes: readonly (EntityTypeName | (string & {}))[]);

  anonymize(text: string): AnonymizationResult;

  /** `undefined` or `null` behaves like `anonymize`. */
  anonymizeWithCustom(text: string, customEntities?: CustomEntities | null): AnonymizationResult;

  /**
   * Masks every string of a JSON value as one document: a value keeps one
   * placeholder across its strings. Throws a TypeError with code
   * `InvalidArg` and a `path` for a value JSON cannot hold.
   */
  anonymizeJson<T extends JsonValue>(value: T, options?: AnonymizeJsonOptions): JsonAnonymizationResult<T>;

  deanonymize(text: string, mapping: MappingInput): string;

  /**
   * The same as `anonymize`, off the event loop: the arguments are read now,
   * the work runs on the libuv thread pool, or for at most 4 KiB of input on
   * the calling thread, where the pool's round trip would cost more. Errors
   * reject the promise.
   */
  anonymizeAsync(text: string): Promise<AnonymizationResult>;

  /** The same as `anonymizeWithCustom`, off the event loop. */
  anonymizeWithCustomAsync(text: string, customEntities?: CustomEntities | null): Promise<AnonymizationResult>;

  /** The same as `deanonymize`, off the event loop. */
  deanonymizeAsync(text: string, mapping: MappingInput): Promise<string>;

  /**
   * A session: calls that keep one placeholder per value. `mapping` (one
   * stored from an earlier request) gives its placeholders to their values;
   * it fails as `deanonymize`'s mapping argument fails.
   */
  session(mapping?: MappingInput): AnonymizerSession;

  /**
   * A Transform that masks text (string or Buffer chunks, cut anywhere)
   * line by line through a session: the one given, or its own at
   * `stream.session`. Bad UTF-8 in a Buffer is an `error` event naming
   * the byte offset.
   */
  createMaskStream(options?: MaskStreamOptions): MaskStream;

  /**
   * A session seeded from the mapping stored under `id` (a fresh one when
   * none is stored), which `save` writes back. `InvalidArg` for a missing
   * or bad key or ttl; `SealedMappingInvalid` for a stored mapping the key
   * does not open.
   */
  loadSession(store: SessionStore, id: string, options: LoadSessionOptions): Promise<AnonymizerSession>;
}

export interface MaskStreamOptions {
  customEntities?: CustomEntities | null;
  session?: AnonymizerSession;
}

export interface MaskStream extends Transform {
  readonly session: AnonymizerSession;
}

/**
 * Made by `anonymizer.session()`. A value keeps the first placeholder it
 * received in every later call, whatever type detects it then, and every
 * occurrence of a value the session has seen is masked in later texts,
 * detected there or not. Each call costs what a one-off call costs plus the
 * occurrences it masks, whatever the session's size.
 */
export class AnonymizerSession {
  private constructor();
  /** `mapping` holds the placeholders of this text's values, reused or new. */
  anonymize(text: string): AnonymizationResult;
  anonymizeWithCustom(text: string, customEntities?: CustomEntities | null): AnonymizationResult;
  /**
   * `anonymizedText` of `anonymizeWithCustom` alone, without building the
   * entities or the mapping object: for callers who restore through the
   * session.
   */
  anonymizeText(text: string, customEntities?: CustomEntities | null): string;
  /** `Anonymizer.anonymizeJson` through the session's placeholders. */
  anonymizeJson<T extends JsonValue>(value: T, options?: AnonymizeJsonOptions): JsonAnonymizationResult<T>;
  /**
   * `value` of `anonymizeJson` alone, without building the entities or the
   * mapping object: for callers who restore through the session.
   */
  anonymizeJsonValue<T extends JsonValue>(value: T, options?: AnonymizeJsonOptions): T;
  /** `deanonymize` with every placeholder of the session. */
  deanonymize(text: string): string;
  /** The value with every string, keys included, restored. */
  restoreJson<T extends JsonValue>(value: T): T;
  /** Restores with the session's placeholders as they stand at each call. */
  restorer(options?: RestorerOptions): Restorer;
  /** A new plain object with every placeholder drawn or given. */
  readonly mapping: Mapping;
  /**
   * The entries after the first `index` of `mapping`, in the order drawn:
   * entries are only ever added at the end, so a caller that persists the
   * mapping as it grows asks for what came after the ones it has. A TypeError
   * (`InvalidArg`) unless `index` is a whole number, 0 or more.
   */
  mappingFrom(index: number): Mapping;
  /**
   * A new list with the text of each message masked (Chat Completions
   * messages and Responses input items): string content, text parts,
   * refusals, tool-call arguments (as JSON values when they parse) and tool
   * results. Ids, roles, names, `tool_call_id`, images, audio, files and
   * unknown fields go as given; the input is not changed. Throws a
   * TypeError with code `InvalidArg`, naming the place, for a shape it
   * cannot read.
   */
  anonymizeMessages<M extends object>(messages: readonly M[], options?: AnonymizeMessagesOptions): M[];
  /**
   * A new message with its content, parts, refusal and tool calls restored;
   * tool-call arguments with JSON escaping, so they still parse.
   */
  restoreMessage<M extends object>(message: M): M;
  /** Restores a stream of chat completion chunks, choice by choice. */
  deltaRestorer(): ChatDeltaRestorer;
  /** How many placeholders the session holds. */
  readonly size: number;
  /**
   * Removes `value` and every placeholder it has: it is no longer masked as
   * a value seen before (detected again, it gets a new placeholder), and
   * its placeholders no longer restore, through this session's restorers
   * too. Returns whether the session had it. A stored session leaves it out
   * of what it merges until a save succeeds.
   */
  forget(value: string): boolean;
  /** `sealMapping(session.mapping, key)`. */
  seal(key: SealingKey): string;
  /**
   * Writes the sealed mapping to the store `loadSession` read it from, if
   * the stored version is still the one it loaded or last wrote. Otherwise
   * it merges the stored entries into the session (leaving out what it
   * forgot) and tries again, up to 8 attempts. Rejects with
   * `SessionConflict`, `SessionContended` or `SessionNotStored`.
   */
  save(): Promise<void>;
}

export interface AnonymizeMessagesOptions {
  customEntities?: CustomEntities | null;
}

/**
 * One session restorer per choice (content, refusal) and per tool call
 * (by its `index`, with JSON escaping). Text held back as the start of a
 * possible placeholder goes out in the chunk carrying that choice's
 * `finish_reason`.
 */
export interface ChatDeltaRestorer {
  /** A new chunk, its deltas restored; other fields as given. */
  restore<C extends object>(chunk: C): C;
  /**
   * For a stream that stopped before every choice finished: a chunk (the
   * last chunk's fields, no usage) with what each choice still holds, or
   * null when nothing is held.
   */
  end(): HeldChatChunk | null;
}

export interface HeldChatChunk {
  [field: string]: unknown;
  choices: {
    index: number;
    delta: { content?: string; refusal?: string; tool_calls?: { index: number; function: { arguments: string } }[] };
    finish_reason: null;
  }[];
}

export interface RestorerOptions {
  /**
   * `'json'` writes each restored value as the body of a JSON string,
   * exactly `JSON.stringify(value).slice(1, -1)` (lone surrogates included),
   * for restoring inside JSON text such as a model's tool-call arguments;
   * the text around the values is left as it is. `'none'` (the default)
   * writes values as they are. A restorer that escapes refuses
   * `restoreJson`, whose strings are not JSON text.
   */
  escape?: 'json' | 'none';
  /**
   * `'numbered'` restores a key only where no ASCII letter, digit or `_`
   * is glued to it on either side (`EMAIL_1` never inside `EMAIL_12`),
   * the longest form leftmost first, in one pass. Its keys must be
   * placeholders: a label, `_`, and a decimal number or 32 lower-case hex
   * digits (else `InvalidArg`). `'random'` (the default) is the plain
   * rule. A session of numbered placeholders always restores numbered.
   */
  placeholders?: 'numbered' | 'random';
  /**
   * Also restores the label in any ASCII letter case and the placeholder
   * wrapped in `<>`, `[]` or `{}` (the wrapper replaced too), where not
   * glued; the tail must be exact. Its keys must be placeholders.
   */
  tolerant?: boolean;
}

/**
 * A mapping read once: `restore(text)` is `deanonymize(text, mapping)` at
 * O(text) per call, and a text arriving in pieces (a model's streamed
 * answer) restores with `write` and `end`.
 */
export class Restorer {
  constructor(mapping: MappingInput, options?: RestorerOptions);
  restore(text: string): string;
  /** The value with every string, keys included, restored. */
  restoreJson<T extends JsonValue>(value: T): T;
  /**
   * The restored text that is final so far; held back is only what could
   * still become a placeholder. For every way of cutting a text, the
   * outputs of `write` and `end` join to `restore(text)`.
   */
  write(chunk: string): string;
  /** The rest; the restorer may then take a new text. */
  end(): string;
  /** A Transform for piping an answer through: string or Buffer chunks in. */
  createStream(): Transform;
}

/** UTF-16 indexes: `text.slice(start, end)` is the entity's value. */
export interface StringOffsets {
  start: number;
  end: number;
}

/**
 * The UTF-16 `[start, end)` of each entity in `text` (the text that was
 * masked), in one pass; entities keep their order. Throws a RangeError for
 * an offset that is not a character boundary of `text`.
 */
export function toStringOffsets(
  text: string,
  entities: readonly { readonly start: number; readonly end: number }[],
): StringOffsets[];
