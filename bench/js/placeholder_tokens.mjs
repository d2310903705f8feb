#!/usr/bin/env node
// What placeholders cost a model: tokens of each built-in label's
// placeholder in each style (random hex, keyed hex, numbered) beside the
// tokens of the values they stand for, and of a whole chat message
// before and after masking, under GPT-4o's encoding (o200k_base) and
// GPT-4's (cl100k_base). Placeholders come from the library; a style it
// does not have yet is shown from its known shape and marked so.
// Prints a markdown section.
//
//   node bench/js/placeholder_tokens.mjs [--out FILE] [--quick]
//
// Needs bench/package.json's gpt-tokenizer (`npm ci` in bench/).

import crypto from 'node:crypto';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

import { STYLES, styleAnonymizer } from './placeholder_style_anonymizers.mjs';
import { LABEL_VALUES, drawPlaceholders } from './placeholder_values.mjs';

const ENCODINGS = ['o200k_base', 'cl100k_base'];
const NUMBERS = [1, 12, 123];
const MESSAGE_MASKINGS = 20;

// [{ name, count }] per encoding, or null without gpt-tokenizer.
export async function loadEncodings() {
  try {
    return await Promise.all(
      ENCODINGS.map(async (name) => ({ name, count: (await import(`gpt-tokenizer/encoding/${name}`)).countTokens })),
    );
  } catch (error) {
    if (error.code === 'ERR_MODULE_NOT_FOUND') return null;
    throw error;
  }
}

// Counted as it stands in a sentence, after a space: how a tokenizer
// meets a value or placeholder mid-text.
const inText = (count, s) => count(` ${s}`);

export function meanTokens(count, strings) {
  let total = 0;
  let least = Infinity;
  let most = 0;
  for (const s of strings) {
    const n = inText(count, s);
    total += n;
    least = Math.min(least, n);
    most = Math.max(most, n);
  }
  return { mean: total / strings.length, least, most };
}

// The shape of a style the library does not have yet: numbered is the
// label, `_` and a decimal number; keyed is the label, `_` and 32 hex
// digits of a PRF, which are as uniform as drawn ones.
export const SHAPES = {
  numbered: (label, n) => `${label}_${n}`,
  keyed: (label) => `${label}_${crypto.randomBytes(16).toString('hex')}`,
};

// A support request as a user would paste it, values repeated as people do.
export const CHAT_MESSAGE = `Hi team,

I'm writing about my account (login maria.gonzalez@example.com). Last Tuesday my card 4111 1111 1111 1111 was charged twice for order 88412, once at 09:14 and again at 09:15, both from the checkout page https://shop.example.com/checkout?order=88412&step=pay. I only clicked once. The second charge shows as pending on my statement but my bank says it has already settled.

Could you refund the duplicate to the same card, or to my bank account DE89 3704 0044 0532 0130 00 if that is easier? For verification my SSN is 123-45-6789 and the phone on the account is +1 (415) 555-0132. You can also reach me at maria.g.work@example.org during office hours; please do not call the work line after 5 pm.

In case it helps your fraud team: I was on my home network, the router showed my public address as 203.0.113.42, and I did not log in from anywhere else. My husband has a card on the same account (4539 1488 0343 6467) but he was travelling and did not use it. I changed my password afterwards from https://portal.example.com/account/security just to be safe.

If you need anything else, email maria.gonzalez@example.com or call +1 (415) 555-0132 and mention ticket 55-2291.

Thanks,
Maria Gonzalez`;

// The message masked in `style`, from the library or, for a style it
// lacks, a random masking with its placeholders recast in that shape.
// Hex placeholders tokenize variably, so random and keyed are masked
// afresh each time (keyed under a new key).
function maskedMessage(style, anonymizer) {
  if (style === 'keyed' && anonymizer) anonymizer = styleAnonymizer('keyed');
  if (anonymizer) return anonymizer.anonymize(CHAT_MESSAGE).anonymizedText;
  const randomResult = styleAnonymizer('random').anonymize(CHAT_MESSAGE);
  const perLabel = new Map();
  const recast = new Map();
  for (const placeholder of Object.keys(randomResult.mapping)) {
    const label = placeholder.slice(0, -33);
    const n = (perLabel.get(label) ?? 0) + 1;
    perLabel.set(label, n);
    recast.set(placeholder, SHAPES[style](label, n));
  }
  return randomResult.anonymizedText.replace(/[A-Z0-9_]+_[0-9a-f]{32}/g, (p) => recast.get(p));
}

export function measurePlaceholderTokens(encodings, { draws = 1000 } = {}) {
  const anonymizers = Object.fromEntries(STYLES.map((style) => [style, styleAnonymizer(style)]));
  const drawn = Math.max(draws, Math.max(...NUMBERS));
  const labels = Object.keys(LABEL_VALUES).map((label) => {
    const [, value] = LABEL_VALUES[label];
    const random = drawPlaceholders(anonymizers.random, label, drawn);
    const keyed = anonymizers.keyed
      ? drawPlaceholders(anonymizers.keyed, label, drawn)
      : random.map(() => SHAPES.keyed(label));
    const numbered = anonymizers.numbered
      ? drawPlaceholders(anonymizers.numbered, label, drawn)
      : random.map((_, i) => SHAPES.numbered(label, i + 1));
    return {
      label,
      value,
      byEncoding: encodings.map(({ count }) => ({
        value: inText(count, value),
        random: meanTokens(count, random),
        keyed: meanTokens(count, keyed),
        numbered: NUMBERS.map((n) => inText(count, numbered[n - 1])),
      })),
    };
  });
  const randomResult = anonymizers.random.anonymize(CHAT_MESSAGE);
  const maskings = (style) => Array.from({ length: style === 'numbered' ? 1 : MESSAGE_MASKINGS }, () => maskedMessage(style, anonymizers[style]));
  const texts = [['original', [CHAT_MESSAGE]], ...STYLES.map((style) => [style, maskings(style)])];
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  const message = texts.map(([name, masked]) => ({
    name,
    bytes: Buffer.byteLength(masked[0]),
    tokens: encodings.map(({ count }) => mean(masked.map((text) => count(text)))),
  }));
  return {
    draws: drawn,
    encodings: encodings.map((e) => e.name),
    shapeOnly: STYLES.filter((style) => !anonymizers[style]),
    values: Object.keys(randomResult.mapping).map((placeholder) => placeholder.slice(0, -33)),
    labels,
    message,
  };
}

const one = (x) => x.toFixed(1);
const both = (cells) => cells.join(' / ');
const mark = (result, style) => (result.shapeOnly.includes(style) ? ' (shape)' : '');

function labelCounts(labels) {
  const counts = new Map();
  for (const label of labels) counts.set(label, (counts.get(label) ?? 0) + 1);
  return [...counts].map(([label, n]) => (n > 1 ? `${n} ${label}` : label)).join(', ');
}

export function renderPlaceholderTokens(result) {
  const enc = result.encodings.join(' / ');
  const lines = [
    '### Tokens per placeholder',
    '',
    `Tokens of each built-in label's placeholder and of a value it replaces, counted as each stands in a sentence (after a space), ${enc} (\`gpt-tokenizer\`; \`bench/js/placeholder_tokens.mjs\`). Random and keyed: mean (least–most) over ${result.draws.toLocaleString('en-US')} placeholders of distinct values; numbered: the 1st, 12th and 123rd value of a label. "(shape)": a style this build does not have yet, shown from its known shape.`,
    '',
    `| label | value it replaces | value | random hex | keyed hex${mark(result, 'keyed')} | numbered _1${mark(result, 'numbered')} | _12 | _123 |`,
    '|---|---|---:|---:|---:|---:|---:|---:|',
  ];
  for (const { label, value, byEncoding } of result.labels) {
    const range = (style) => both(byEncoding.map((e) => `${one(e[style].mean)} (${e[style].least}–${e[style].most})`));
    lines.push(`| ${label} | \`${value}\` | ${both(byEncoding.map((e) => e.value))} | ${range('random')} | ${range('keyed')} | ${NUMBERS.map((_, i) => both(byEncoding.map((e) => e.numbered[i]))).join(' | ')} |`);
  }
  const original = result.message[0];
  lines.push(
    '',
    `A support message of ${original.bytes.toLocaleString('en-US')} bytes with ${result.values.length} distinct values (${labelCounts(result.values)}; some of them twice), whole; random and keyed: the mean of ${MESSAGE_MASKINGS} maskings (keyed under a new key each):`,
    '',
    `| text | bytes | tokens (${enc}) | ÷ original |`,
    '|---|---:|---:|---:|',
    ...result.message.map((m) => `| ${m.name === 'original' ? 'original' : `masked, ${m.name}${mark(result, m.name)}`} | ${m.bytes.toLocaleString('en-US')} | ${both(m.tokens.map((t) => (Number.isInteger(t) ? t : one(t))))} | ${both(m.tokens.map((t, i) => `${(t / original.tokens[i]).toFixed(2)}×`))} |`),
    '',
  );
  return lines.join('\n');
}

export const MISSING_TOKENIZER = 'gpt-tokenizer is not installed: run `npm ci` in bench/ (or `npm run bench` without --no-js-peers) to count tokens.';

async function main() {
  const argv = process.argv.slice(2);
  const outIndex = argv.indexOf('--out');
  const out = outIndex >= 0 ? argv[outIndex + 1] : null;
  const encodings = await loadEncodings();
  const text = encodings
    ? renderPlaceholderTokens(measurePlaceholderTokens(encodings, { draws: argv.includes('--quick') ? 200 : 1000 }))
    : `### Tokens per placeholder\n\n${MISSING_TOKENIZER}\n`;
  if (out) fs.writeFileSync(out, text);
  console.log(text);
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
