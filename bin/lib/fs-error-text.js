'use strict';

// Short words for the usual failures instead of Node's messages, which
// repeat the path and the system call.
const FS_ERRORS = {
  ENOENT: 'no such file',
  EACCES: 'permission denied',
  EISDIR: 'is a directory',
  ENOTDIR: 'a parent is not a directory',
  EEXIST: 'already exists',
  ENOSPC: 'no space left on the device',
  EROFS: 'read-only file system',
};

function describeFsError(error) {
  return FS_ERRORS[error.code] || error.code || 'unknown error';
}

module.exports = { describeFsError };
