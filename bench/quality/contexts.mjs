// The surroundings a value is written in. Each context gives the text and
// the value's byte span within it, as written there (JSON escapes
// included), for the judge.

const bytes = (s) => Buffer.byteLength(s);

function placed(before, written, after) {
  const start = bytes(before);
  return { text: before + written + after, start, end: start + bytes(written) };
}

// Per kind: the words around it in prose and the label or field name in
// structured text.
export const WORDING = {
  email: { sentence: 'For anything else, write to', label: 'Email', field: 'email' },
  phone: { sentence: 'For anything urgent, call', label: 'Phone', field: 'phone' },
  card: { sentence: 'The payment went through on card', label: 'Card number', field: 'card_number' },
  ssn: { sentence: "The applicant's social security number is", label: 'SSN', field: 'ssn' },
  ipv4: { sentence: 'The last login came from', label: 'IP address', field: 'client_ip' },
  ipv6: { sentence: 'The last login came from', label: 'IPv6 address', field: 'client_ip' },
  url: { sentence: 'The full notes are at', label: 'Website', field: 'homepage' },
  iban: { sentence: 'Please transfer the deposit to', label: 'IBAN', field: 'iban' },
  mac: { sentence: 'The device registered with hardware address', label: 'MAC address', field: 'mac' },
  secret: { sentence: 'The deploy job still uses the token', label: 'API key', field: 'api_key' },
};

export const CONTEXTS = {
  sentence: (v, w) => placed(`${w.sentence} `, v, '.'),
  label: (v, w) => placed(`${w.label}: `, v, ''),
  json: (v, w) => placed(`{"${w.field}":"`, JSON.stringify(v).slice(1, -1), '","active":true}'),
  log: (v, w) => placed(`2024-05-17T10:22:33Z level=info msg="record updated" ${w.field}=`, v, ' status=ok'),
  markdown: (v, w, kind) => (kind === 'url' ? placed('See [the notes](', v, ') for details.') : placed(`**${w.label}:** `, v, '')),
  csv: (v) => placed('1042,', v, ',pending'),
  ja: (v) => placed('変更があれば', v, 'までご連絡ください。'),
  zh: (v) => placed('如有变更请联系', v, '，谢谢。'),
};
