'use strict';

// Mask a prompt, send only the masked text to a model, restore the answer.
// Run: node examples/llm-roundtrip.js

const { Anonymizer } = require('textveil');

const prompt = `Draft a short reply to this customer.
Customer: Dana Whitfield <dana.whitfield@example.com>, phone 415-555-0132.
She was charged twice on card 4111 1111 1111 1111; the second capture came
from 198.51.100.7. Offer a refund and a call back.`;

// A stand-in for a hosted model: it answers by reusing the placeholders it
// was given, as a real model does when told to keep them verbatim.
async function standInModel(maskedPrompt) {
  const placeholder = (label) => (maskedPrompt.match(new RegExp(`${label}_[0-9a-f]{32}`)) || ['(missing)'])[0];
  return [
    `Dear ${placeholder('PERSON')},`,
    '',
    `we are sorry about the duplicate charge on ${placeholder('CREDIT_CARD')}. The second`,
    'capture has been refunded and will show within five working days.',
    `We will call you on ${placeholder('PHONE')} tomorrow morning; a copy of this`,
    `message goes to ${placeholder('EMAIL')}.`,
  ].join('\n');
}

async function main() {
  const anonymizer = new Anonymizer(['email', 'phone', 'credit_card', 'ip_address']);
  const { anonymizedText, mapping, entities } = anonymizer.anonymizeWithCustom(prompt, {
    PERSON: ['Dana Whitfield'],
  });

  console.log('--- sent to the model ---');
  console.log(anonymizedText);
  for (const value of Object.values(mapping)) {
    if (anonymizedText.includes(value)) throw new Error('a value was left in the prompt');
  }
  console.log(`(${entities.length} entities masked: ${[...new Set(entities.map((e) => e.entityType))].join(', ')})`);

  const answer = await standInModel(anonymizedText);
  console.log('\n--- model answer ---');
  console.log(answer);

  console.log('\n--- restored for the agent ---');
  console.log(anonymizer.deanonymize(answer, mapping));
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
