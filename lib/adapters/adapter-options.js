'use strict';
// What both adapters take: an anonymizer to start a session per request,
// or one session for every request (a conversation), and terms to mask.
const { Anonymizer, AnonymizerSession } = require('../anonymizer');

function optionError(message) {
  const error = new TypeError(message);
  error.code = 'InvalidArg';
  return error;
}

function readAdapterOptions(options, caller) {
  if (typeof options !== 'object' || options === null) {
    throw optionError(`${caller} takes an options object with an anonymizer or a session`);
  }
  const { anonymizer, session, customEntities } = options;
  if (session !== undefined && !(session instanceof AnonymizerSession)) {
    throw optionError(`${caller}: options.session must be an AnonymizerSession`);
  }
  if (session === undefined && !(anonymizer instanceof Anonymizer)) {
    throw optionError(`${caller}: options.anonymizer must be an Anonymizer`);
  }
  return {
    sessionFor: session === undefined ? () => anonymizer.session() : () => session,
    masking: customEntities === undefined || customEntities === null ? undefined : { customEntities },
  };
}

module.exports = { readAdapterOptions };
