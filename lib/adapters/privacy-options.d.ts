import type { Anonymizer, AnonymizerSession, CustomEntities } from '../../index';

interface MaskingTerms {
  /** Terms masked in every request, as `anonymizeWithCustom` takes them. */
  customEntities?: CustomEntities | null;
}

/**
 * What both adapters take: an anonymizer, from which each request gets a
 * session of its own, or one session for every request (a conversation
 * whose placeholders stay the same from turn to turn).
 */
export type PrivacyOptions =
  | (MaskingTerms & { anonymizer: Anonymizer; session?: undefined })
  | (MaskingTerms & { session: AnonymizerSession; anonymizer?: Anonymizer });

/** Thrown (or rejected) for a request that was not sent because it could not be masked. */
export interface MaskingFailedError extends Error {
  code: 'MaskingFailed';
  /** The masking's own error: a coded TypeError for a shape it cannot read, or the engine's. */
  cause: unknown;
}
