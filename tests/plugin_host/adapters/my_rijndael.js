// The tests' stand-in for an author's JavaScript implementation behind
// examples/pipe/pipe_adapter.js: the tests' JavaScript Rijndael
// ($RIJNDAEL_TEST_PEERS/rijndael.js). Node has no way to wait for a child's
// answer inside a function, so this one is not a bridge to the Python one.
'use strict';

module.exports = require(require('path').join(process.env.RIJNDAEL_TEST_PEERS, 'rijndael.js'));
