// The project's own cipher as a plug-in: its cipher interface (cipher_api/)
// behind the adapter macro, built from the same sources as the program.
#include "cipher_api/cipher_api.h"

#include <rijndael-vectors/plugin_adapter.h>

RV_CIPHER_INTERFACE_PLUGIN("rijndael-vectors built-in cipher", RV_ALL_PAIRS, rijndael::KeyInstance, blockLen,
                           rijndael::CipherInstance, blockLen, rijndael::makeKey, rijndael::cipherInit,
                           rijndael::blockEncrypt, rijndael::blockDecrypt, rijndael::blockRounds)
