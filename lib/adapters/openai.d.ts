import type { PrivacyOptions, MaskingFailedError } from './privacy-options';

export type { PrivacyOptions, MaskingFailedError };

/**
 * The client, with `chat.completions.create` masking the request's
 * `messages` before anything is sent and restoring the completion's
 * messages, or each chunk of a stream, tool-call arguments included. The
 * SDK's `chat.completions.stream`, `parse` and `runTools`, and clients made
 * by `withOptions`, go through the same masking; every other method and
 * field is the client's own. A request that cannot be masked throws a
 * `MaskingFailedError` from `create` and is not sent.
 */
export function withPrivacy<Client extends { chat: { completions: { create(...args: never[]): unknown } } }>(
  client: Client,
  options: PrivacyOptions,
): Client;
