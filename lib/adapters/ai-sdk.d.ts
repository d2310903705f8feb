import type { LanguageModelMiddleware } from 'ai' with { 'resolution-mode': 'import' };
import type { PrivacyOptions, MaskingFailedError } from './privacy-options';

export type { PrivacyOptions, MaskingFailedError };

/**
 * A middleware for `wrapLanguageModel` (AI SDK 7, LanguageModelV4): the
 * prompt masked before each call (text, reasoning, inline text files,
 * tool-call inputs, tool results), and generated or streamed text,
 * reasoning, tool-call inputs and tool-input deltas restored. A prompt that
 * cannot be masked rejects the call with a `MaskingFailedError`; nothing is
 * sent.
 */
export function privacyMiddleware(options: PrivacyOptions): LanguageModelMiddleware & { readonly specificationVersion: 'v4' };
