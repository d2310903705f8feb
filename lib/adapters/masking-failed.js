'use strict';
// The one error an adapter throws for a request it refused to send: the
// masking's own error rides along as `cause`, whose message holds no
// content either (the package's errors never do).

function maskingFailed(cause) {
  const error = new Error('Masking failed: the request was not sent', { cause });
  error.code = 'MaskingFailed';
  return error;
}

module.exports = { maskingFailed };
