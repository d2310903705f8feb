'use strict';
// Loads the built addon in whatever Node.js runs this file and exercises
// each entry point once; node-versions-smoke.sh runs it under each version.
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const root = path.join(__dirname, '..');
const textveil = require(root);
const { Anonymizer } = textveil;

async function main() {
  const names = [
    'Anonymizer', 'AnonymizerSession', 'Restorer', 'createAnonymizer', 'toStringOffsets', 'sealMapping', 'openMapping',
    'memoryStore',
  ];
  assert.deepEqual(Object.keys(textveil), names);
  const esm = await import(path.join(root, 'index.mjs'));
  for (const name of names) assert.equal(esm[name], textveil[name], name);

  const anonymizer = new Anonymizer(['email', 'credit_card']);
  const text = 'café: bob@example.com paid with 4111111111111111';
  const result = anonymizer.anonymizeWithCustom(text, { org: ['café'] });
  assert.deepEqual(Object.keys(result), ['anonymizedText', 'mapping', 'entities']);
  assert.deepEqual(
    result.entities.map((e) => [e.entityType, e.start]),
    [['org', 0], ['email', 7], ['creditcard', 33]],
  );
  assert.equal(anonymizer.deanonymize(result.anonymizedText, result.mapping), text);
  assert.deepEqual(textveil.toStringOffsets(text, result.entities).map(({ start, end }) => text.slice(start, end)),
    ['café', 'bob@example.com', '4111111111111111']);

  const recognizing = textveil.createAnonymizer({ entities: ['phone', 'iban'], phoneRegions: ['de'] });
  assert.deepEqual(
    recognizing.anonymize('Tel. (030) 901820, IBAN DE89 3704 0044 0532 0130 00').entities.map((e) => e.entityType),
    ['phone', 'iban'],
  );

  const later = await anonymizer.anonymizeWithCustomAsync(text, { org: ['café'] });
  assert.deepEqual(later.entities, result.entities);
  assert.equal(await anonymizer.deanonymizeAsync(later.anonymizedText, later.mapping), text);
  await assert.rejects(anonymizer.anonymizeAsync(42), { code: 'StringExpected' });

  const session = anonymizer.session(result.mapping);
  const turn = session.anonymize('again bob@example.com');
  assert.equal(turn.anonymizedText, `again ${Object.keys(result.mapping).find((k) => result.mapping[k] === 'bob@example.com')}`);
  const restorer = session.restorer();
  const pieces = [...turn.anonymizedText].map((ch) => restorer.write(ch)).join('') + restorer.end();
  assert.equal(pieces, 'again bob@example.com');
  assert.equal(new textveil.Restorer(result.mapping).restore(result.anonymizedText), text);
  assert.throws(() => anonymizer.session(null), TypeError);

  assert.throws(() => anonymizer.anonymize(42), { code: 'StringExpected' });
  assert.throws(() => new Anonymizer(['creditcard']), { code: 'GenericFailure' });
  assert.throws(() => Anonymizer.prototype.anonymize.call({}, 'x'), { code: 'InvalidArg' });

  // JSON values cross as one joined string with a Uint32Array of lengths.
  const record = { to: 'ann@example.com', list: ['😀', 'see ann@example.com'] };
  const json = anonymizer.anonymizeJson(record);
  assert.equal(json.value.to, json.value.list[1].slice(4));
  assert.deepStrictEqual(new textveil.Restorer(json.mapping).restoreJson(json.value), record);
  const escaping = new textveil.Restorer({ URL_0: 'https://x.example.com/?q="a"' }, { escape: 'json' });
  assert.deepStrictEqual(JSON.parse(escaping.restore('{"u":"URL_0"}')), { u: 'https://x.example.com/?q="a"' });

  // Numbered and keyed placeholders, sealing (HKDF and AES-GCM from this
  // Node's crypto) and a stored session's round trip.
  const numbered = textveil.createAnonymizer({ placeholders: 'numbered' }).session();
  assert.equal(numbered.anonymizeText('to ann@example.com, EMAIL_1'), 'to EMAIL_2, EMAIL_1');
  assert.equal(numbered.restorer({ tolerant: true }).restore('<email_2>'), 'ann@example.com');
  const key = require('node:crypto').createSecretKey(Buffer.alloc(32, 7));
  const keyed = textveil.createAnonymizer({ placeholderKey: key });
  assert.equal(keyed.anonymize('ann@example.com').anonymizedText, keyed.session().anonymizeText('ann@example.com'));
  assert.deepEqual({ ...textveil.openMapping(textveil.sealMapping(result.mapping, key), key) }, result.mapping);
  const store = textveil.memoryStore();
  const stored = await keyed.loadSession(store, 'c1', { key, ttl: 60 });
  stored.anonymizeText('ann@example.com');
  await stored.save();
  assert.deepEqual((await keyed.loadSession(store, 'c1', { key, ttl: 60 })).mapping, stored.mapping);

  const worker = new Worker(
    `const { Anonymizer } = require(${JSON.stringify(root)});
     const a = new Anonymizer(['email']);
     const r = a.anonymize('to a@b.io');
     require('node:worker_threads').parentPort.postMessage(a.deanonymize(r.anonymizedText, r.mapping));`,
    { eval: true },
  );
  const restored = await new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  assert.equal(restored, 'to a@b.io');
  console.log(`smoke test passed under Node.js ${process.version}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
