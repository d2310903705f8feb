'use strict';
// The package's install step: nothing to do when a prebuilt binary for this
// platform ships with the package; otherwise a source build with cmake-js.
const path = require('node:path');
const fs = require('node:fs');
const { spawnSync } = require('node:child_process');
const { packageRoot, buildDir, buildJobs, prebuiltAddon, prebuildFitsThisSystem } = require('./build-settings');

// `npm rebuild textveil` sets this: the caller wants a source build.
const forced = process.env.npm_command === 'rebuild';
if (!forced && prebuildFitsThisSystem() && fs.existsSync(prebuiltAddon())) {
  console.log(`textveil: using the prebuilt binary ${path.relative(packageRoot, prebuiltAddon())}`);
  process.exit(0);
}

const cmakeJs = require.resolve('cmake-js/bin/cmake-js');
const result = spawnSync(process.execPath, [cmakeJs, 'compile', '--out', buildDir, '-p', String(buildJobs())], {
  cwd: packageRoot,
  stdio: 'inherit',
});
if (result.error || result.status !== 0) {
  console.error(
    'textveil: the source build failed. It needs CMake 3.20 or later, make or ninja, and a C++20 ' +
      'compiler (g++ 10 or clang 12 and later); on Debian or Ubuntu: apt-get install cmake make g++',
  );
  process.exit(result.status || 1);
}
