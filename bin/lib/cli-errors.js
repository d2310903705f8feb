'use strict';

// Exit statuses: 2 when the command line itself is wrong, 1 when the command
// was right but could not be carried out (a file missing, malformed, taken).
class UsageError extends Error {
  constructor(message, command) {
    super(message);
    this.exitStatus = 2;
    this.command = command;
  }
}

class Failure extends Error {
  constructor(message) {
    super(message);
    this.exitStatus = 1;
  }
}

module.exports = { UsageError, Failure };
