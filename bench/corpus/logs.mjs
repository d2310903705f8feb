// Server logs: access lines, application lines and key=value lines, with
// increasing timestamps, IPv4 addresses, URLs, many numbers and, now and
// then, an e-mail address.

import { Rng } from './random.mjs';
import { email, ipv4, url } from './entities.mjs';

const METHODS = ['GET', 'GET', 'GET', 'POST', 'PUT', 'DELETE'];
const ROUTES = ['/v1/orders', '/v1/users', '/static/app.js', '/health', '/api/search', '/login', '/v2/items'];
const LEVELS = ['INFO', 'INFO', 'INFO', 'DEBUG', 'WARN', 'ERROR'];
const AGENTS = ['Mozilla/5.0 (X11; Linux x86_64; rv:124.0) Gecko/20100101 Firefox/124.0', 'curl/8.5.0', 'okhttp/4.12.0'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const USERS = ['Jane Doe', 'Omar Haddad', 'Li Wei', 'Sara Novak'];

const pad = (n, width = 2) => String(n).padStart(width, '0');

function stamp(ms) {
  const d = new Date(Date.UTC(2024, 4, 17) + ms);
  return {
    iso: d.toISOString(),
    clf: `${pad(d.getUTCDate())}/${MONTHS[d.getUTCMonth()]}/${d.getUTCFullYear()}:${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())} +0000`,
    plain: `${d.toISOString().slice(0, 10)} ${d.toISOString().slice(11, 19)},${pad(d.getUTCMilliseconds(), 3)}`,
  };
}

function line(rng, t) {
  const route = `${rng.pick(ROUTES)}/${rng.int(100000)}?limit=${rng.pick([10, 50, 100])}`;
  switch (rng.int(4)) {
    case 0:
      return `${ipv4(rng)} - - [${t.clf}] "${rng.pick(METHODS)} ${route} HTTP/1.1" ${rng.pick([200, 200, 304, 404, 500])} ${rng.int(90000)} "${url(rng)}" "${rng.pick(AGENTS)}"`;
    case 1:
      return `${t.iso} ${rng.pick(LEVELS)} api[${rng.between(1000, 9999)}]: ${ipv4(rng)} ${rng.pick(METHODS)} ${route} ${rng.pick([200, 201, 400])} ${rng.int(5000) / 1000}ms`;
    case 2:
      return `${t.plain} WARN [pool-${rng.between(1, 8)}-thread-${rng.between(1, 32)}] c.e.auth.LoginService - failed login for user=${rng.chance(0.5) ? email(rng, rng.pick(USERS)) : `u${rng.int(100000)}`} from ${ipv4(rng)} attempt=${rng.between(1, 5)}`;
    default:
      return `ts=${t.iso} level=debug msg="cache ${rng.pick(['hit', 'miss'])}" key=user:${rng.int(100000)} latency_ms=${rng.int(250)} bytes=${rng.int(65536)} trace=${rng.digits(16)}`;
  }
}

export function makeLogs(seed, bytes) {
  const rng = new Rng(seed);
  const parts = [];
  let length = 0;
  let ms = 0;
  while (length < bytes) {
    ms += rng.int(40);
    const l = line(rng, stamp(ms)) + '\n';
    parts.push(l);
    length += l.length;
  }
  return parts.join('');
}
