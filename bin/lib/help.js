'use strict';

const { ENTITY_TYPES } = require('./entity-types');
const { recognizerNames } = require('../../lib/builtin-types');

const TOOL_HELP = `Usage: textveil <command> [options] [FILE ...]

Find personal data in text (e-mail addresses, phone numbers, social security
numbers, card numbers, IPv4 addresses, web addresses, your own terms) and
replace it by placeholders; put it back later from the mapping.

Commands:
  mask       mask FILEs (or standard input) to standard output
  restore    restore masked text from a mapping written by mask
  help       show this help, or a command's: textveil help mask

Options:
  -h, --help   show this help; "textveil <command> --help" for a command
  --version    print the version

Examples:
  textveil mask --mapping ticket.map.json ticket.txt > ticket.masked.txt
  textveil restore --mapping ticket.map.json ticket.masked.txt

Exit status: 0 done, 1 failed (a file missing, unreadable, malformed or
already there), 2 wrong usage.
`;

const MASK_HELP = `Usage: textveil mask [options] [FILE ...]

Reads each FILE in turn (standard input if none is given, or for "-") and
writes the masked text to standard output. Each distinct value gets one
placeholder, such as EMAIL_0f8e0f3b2c9d4e1fa6b7c8d9e0f1a2b3, in all FILEs.

Options:
  --types LIST         entity types to find, comma-separated, of
                       ${ENTITY_TYPES.join(', ')};
                       or all (the default), or none (only --terms)
  --recognizers LIST   find with recognizers instead (validated: numbering
                       plans, Luhn, mod-97, ...), comma-separated, of
                       ${recognizerNames.join(', ')};
                       or all (the default with --phone-regions or
                       --pattern), or none
  --phone-regions LIST regions whose national phone formats count, such as
                       US,DE (default US); +... numbers count for all
  --pattern NAME=REGEX mask what REGEX matches as type NAME (repeatable);
                       the patterns' syntax is in the README
  --terms FILE         JSON file of literal terms to mask, by type name:
                       {"PERSON": ["Jane Doe", "J. Doe"], "PROJECT": ["Bluebird"]}
  -m, --mapping FILE   write the mapping { placeholder: value } to FILE,
                       created with mode 0600; restore needs it. It holds the
                       personal data in the clear: keep it private
  --entities FILE      write one JSON line per entity found to FILE:
                       {"file","type","start","end","placeholder"}, with byte
                       offsets into that input file (no values); "-" writes
                       them to standard output instead of the masked text
  -f, --force          replace an existing --mapping or --entities file
  -j, --jobs N         mask in N worker threads (default 1; see docs/cli.md)
  --line-buffered      write each line as soon as it is masked, for a pipe
                       that never ends (a log shipper's filter); the mapping
                       is then JSON Lines, appended as values appear
  --json               each line is a JSON document (NDJSON): mask its
                       string values, write it back as one line (line by
                       line, as --line-buffered)
  --json-invalid RULE  a line that is not JSON: error (the default, exit 1),
                       text (mask it as text) or skip (drop it, counted on
                       standard error)
  --placeholders STYLE random (the default: EMAIL_ and 32 random hex digits)
                       or numbered (EMAIL_1, EMAIL_2, ...: a few tokens for a
                       model; not with --jobs)
  --key-file FILE      derive each value's placeholder with the key in FILE
                       (32 raw bytes or 64 hex digits, mode 0600): the same
                       key gives a value the same placeholder in every run
                       and on every machine
  --seal               write the mapping file sealed (AES-256-GCM) with the
                       key of --key-file; restore then needs --key-file too
  -q, --quiet          no progress bar (shown on a terminal for large inputs),
                       no count of skipped lines
  -h, --help           show this help

Without --mapping the masking cannot be undone.
`;

const RESTORE_HELP = `Usage: textveil restore --mapping FILE [options] [FILE ...]

Reads each FILE in turn (standard input if none is given, or for "-") and
writes it to standard output with every placeholder of the mapping replaced
by its value. Placeholders that are not in the mapping stay as they are.

Options:
  -m, --mapping FILE   the mapping written by "textveil mask --mapping" (required):
                       one JSON object, JSON Lines of objects, or sealed lines
      --key-file FILE  the key a sealed mapping file was sealed with
      --json           the input is JSON text (such as "textveil mask --json"
                       output): each value is written escaped as inside a JSON
                       string, so the records stay valid JSON
  -q, --quiet          no progress bar (shown on a terminal for large inputs)
  -h, --help           show this help
`;

module.exports = { TOOL_HELP, MASK_HELP, RESTORE_HELP };
