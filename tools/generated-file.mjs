// Writing a generated source file, or, with --check, failing when the
// committed one is not what its generator would write now: the generators
// of the Unicode tables and of the phone plans share this step.
import { readFileSync, writeFileSync } from 'node:fs';

// Returns the process exit status. `source` is what the generator makes
// from `data` (a package name and version, for the message); `summary`
// describes it after a write.
export function writeOrCheck({ check, outputPath, outputFile, source, data, generateCommand, summary }) {
  if (check) {
    let committed = null;
    try {
      committed = readFileSync(outputPath, 'utf8');
    } catch {
      // A missing file is reported like a stale one.
    }
    if (committed !== source) {
      console.error(
        `${outputFile} is ${committed === null ? 'missing' : 'out of date'} ` +
          `for ${data}; run \`${generateCommand}\` and commit the result.`,
      );
      return 1;
    }
    console.log(`${outputFile} is current.`);
    return 0;
  }
  writeFileSync(outputPath, source);
  console.log(`wrote ${outputFile} (${Buffer.byteLength(source)} bytes): ${summary}`);
  return 0;
}
