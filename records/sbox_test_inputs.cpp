// The fixed inputs of the substitution-box known-answer tests, for 128-bit
// blocks as the published AES response files hold them: GFSbox's plaintexts
// (encrypted under the zero key) and KeySbox's keys (each encrypting the zero
// block). Hexadecimal text, one value a line, in the files' record order.
#include "records/validation_cases.h"

namespace rijndael {

namespace {

// GFSbox, 128-bit key
const char* const GfsboxPlaintexts128[] = {
    "f34481ec3cc627bacd5dc3fb08f273e6", "9798c4640bad75c7c3227db910174e72",
    "96ab5c2ff612d9dfaae8c31f30c42168", "6a118a874519e64e9963798a503f1d35",
    "cb9fceec81286ca3e989bd979b0cb284", "b26aeb1874e47ca8358ff22378f09144",
    "58c8e00b2631686d54eab84b91f0aca1",
};

// GFSbox, 192-bit key
const char* const GfsboxPlaintexts192[] = {
    "1b077a6af4b7f98229de786d7516b639", "9c2d8842e5f48f57648205d39a239af1",
    "bff52510095f518ecca60af4205444bb", "51719783d3185a535bd75adc65071ce1",
    "26aa49dcfe7629a8901a69a9914e6dfd", "941a4773058224e1ef66d10e0a6ee782",
};

// GFSbox, 256-bit key
const char* const GfsboxPlaintexts256[] = {
    "014730f80ac625fe84f026c60bfd547d", "0b24af36193ce4665f2825d7b4749c98",
    "761c1fe41a18acf20d241650611d90f1", "8a560769d605868ad80d819bdba03771",
    "91fbef2d15a97816060bee1feaa49afe",
};

// KeySbox, 128-bit key
const char* const KeysboxKeys128[] = {
    "10a58869d74be5a374cf867cfb473859", "caea65cdbb75e9169ecd22ebe6e54675",
    "a2e2fa9baf7d20822ca9f0542f764a41", "b6364ac4e1de1e285eaf144a2415f7a0",
    "64cf9c7abc50b888af65f49d521944b2", "47d6742eefcc0465dc96355e851b64d9",
    "3eb39790678c56bee34bbcdeccf6cdb5", "64110a924f0743d500ccadae72c13427",
    "18d8126516f8a12ab1a36d9f04d68e51", "f530357968578480b398a3c251cd1093",
    "da84367f325d42d601b4326964802e8e", "e37b1c6aa2846f6fdb413f238b089f23",
    "6c002b682483e0cabcc731c253be5674", "143ae8ed6555aba96110ab58893a8ae1",
    "b69418a85332240dc82492353956ae0c", "71b5c08a1993e1362e4d0ce9b22b78d5",
    "e234cdca2606b81f29408d5f6da21206", "13237c49074a3da078dc1d828bb78c6f",
    "3071a2a48fe6cbd04f1a129098e308f8", "90f42ec0f68385f2ffc5dfc03a654dce",
    "febd9a24d8b65c1c787d50a4ed3619a9",
};

// KeySbox, 192-bit key
const char* const KeysboxKeys192[] = {
    "e9f065d7c13573587f7875357dfbb16c53489f6a4bd0f7cd", "15d20f6ebc7e649fd95b76b107e6daba967c8a9484797f29",
    "a8a282ee31c03fae4f8e9b8930d5473c2ed695a347e88b7c", "cd62376d5ebb414917f0c78f05266433dc9192a1ec943300",
    "502a6ab36984af268bf423c7f509205207fc1552af4a91e5", "25a39dbfd8034f71a81f9ceb55026e4037f8f6aa30ab44ce",
    "e08c15411774ec4a908b64eadc6ac4199c7cd453f3aaef53", "3b375a1ff7e8d44409696e6326ec9dec86138e2ae010b980",
    "950bb9f22cc35be6fe79f52c320af93dec5bc9c0c2f9cd53", "7001c487cc3e572cfc92f4d0e697d982e8856fdcc957da40",
    "f029ce61d4e5a405b41ead0a883cc6a737da2cf50a6c92ae", "61257134a518a0d57d9d244d45f6498cbc32f2bafc522d79",
    "b0ab0a6a818baef2d11fa33eac947284fb7d748cfb75e570", "ee053aa011c8b428cdcc3636313c54d6a03cac01c71579d6",
    "d2926527e0aa9f37b45e2ec2ade5853ef807576104c7ace3", "982215f4e173dfa0fcffe5d3da41c4812c7bcc8ed3540f93",
    "98c6b8e01e379fbd14e61af6af891596583565f2a27d59e9", "b3ad5cea1dddc214ca969ac35f37dae1a9a9d1528f89bb35",
    "45899367c3132849763073c435a9288a766c8b9ec2308516", "ec250e04c3903f602647b85a401a1ae7ca2f02f67fa4253e",
    "d077a03bd8a38973928ccafe4a9d2f455130bd0af5ae46a9", "d184c36cf0dddfec39e654195006022237871a47c33d3198",
    "4c6994ffa9dcdc805b60c2c0095334c42d95a8fc0ca5b080", "c88f5b00a4ef9a6840e2acaf33f00a3bdc4e25895303fa72",
};

// KeySbox, 256-bit key
const char* const KeysboxKeys256[] = {
    "c47b0294dbbbee0fec4757f22ffeee3587ca4730c3d33b691df38bab076bc558",
    "28d46cffa158533194214a91e712fc2b45b518076675affd910edeca5f41ac64",
    "c1cc358b449909a19436cfbb3f852ef8bcb5ed12ac7058325f56e6099aab1a1c",
    "984ca75f4ee8d706f46c2d98c0bf4a45f5b00d791c2dfeb191b5ed8e420fd627",
    "b43d08a447ac8609baadae4ff12918b9f68fc1653f1269222f123981ded7a92f",
    "1d85a181b54cde51f0e098095b2962fdc93b51fe9b88602b3f54130bf76a5bd9",
    "dc0eba1f2232a7879ded34ed8428eeb8769b056bbaf8ad77cb65c3541430b4cf",
    "f8be9ba615c5a952cabbca24f68f8593039624d524c816acda2c9183bd917cb9",
    "797f8b3d176dac5b7e34a2d539c4ef367a16f8635f6264737591c5c07bf57a3e",
    "6838d40caf927749c13f0329d331f448e202c73ef52c5f73a37ca635d4c47707",
    "ccd1bc3c659cd3c59bc437484e3c5c724441da8d6e90ce556cd57d0752663bbc",
    "13428b5e4c005e0636dd338405d173ab135dec2a25c22c5df0722d69dcc43887",
    "07eb03a08d291d1b07408bf3512ab40c91097ac77461aad4bb859647f74f00ee",
    "90143ae20cd78c5d8ebdd6cb9dc1762427a96c78c639bccc41a61424564eafe1",
    "b7a5794d52737475d53d5a377200849be0260a67a2b22ced8bbef12882270d07",
    "fca02f3d5011cfc5c1e23165d413a049d4526a991827424d896fe3435e0bf68e",
};

// Taking the array by reference lets the compiler deduce N, so the count always follows the table:
// a value added above needs no second edit. A plain pointer parameter would have lost the length.
// GfsboxPlaintexts128, for instance, gives N = 7.
template <std::size_t N>
FixedInputs inputs(const char* const (&values)[N]) {
    // Only the address of the table is handed out, not a copy. The tables have static storage, so
    // the result stays valid for the whole run and nobody has to free it. The cast turns N into
    // the int that count holds.
    return {values, static_cast<int>(N)};
}

}  // namespace

// The key length picks the set although each plaintext is 32 digits, one 128-bit block, in all
// three. The sets differ in content and in size: 7 values for 128, 6 for 192 and 5 for 256.
// knownAnswerCases makes one record per value, so the number of GFSbox records depends on the key
// length.
FixedInputs gfsboxPlaintexts(std::int32_t keyLen) {
    switch (keyLen) {
        case 128: return inputs(GfsboxPlaintexts128);
        case 192: return inputs(GfsboxPlaintexts192);
        case 256: return inputs(GfsboxPlaintexts256);
        // The empty braces use the member defaults, a null pointer and count 0. A loop bounded by
        // count then runs zero times and never reads through the null pointer, so callers need no
        // separate check.
        default: return {};
    }
}

// Here the key length decides the width of the values as well as the set: 32, 48 or 64 digits for
// 128, 192 or 256 bits. The sets hold 21, 24 and 16 keys.
FixedInputs keysboxKeys(std::int32_t keyLen) {
    switch (keyLen) {
        // Each case must name the table whose digits fit its length. knownAnswerCases replaces the
        // whole key with the decoded text, so the key's size comes from the table and not from
        // keyLen. A 48-digit value returned here would make a 24-byte key in a suite that
        // announces 128 bits, which needs 16.
        case 128: return inputs(KeysboxKeys128);
        case 192: return inputs(KeysboxKeys192);
        case 256: return inputs(KeysboxKeys256);
        // As for the plaintexts, another length gives no values rather than an error, and so no
        // records.
        default: return {};
    }
}

}  // namespace rijndael
