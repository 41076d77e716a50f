#!/usr/bin/env python3
"""Writes a server for the whole-program benchmarks: COUNT scrambled character
files of about LINES lines each (default 999 files of 600 lines, about 25 MB),
ten to an account folder, below ROOT.

    bench/tools/make_server.py ROOT [COUNT] [LINES]
"""
import os
import random
import sys

KEY = b"Tarn"
FACTIONS = ["li_n_grp", "li_p_grp", "br_n_grp", "ku_n_grp", "rh_n_grp", "fc_x_grp", "fc_o_grp",
            "ss_adm_grp", "ss_neu_grp", "ss_trd_grp"]


def scramble(text: bytes) -> bytes:
    out = bytearray(b"FLS1")
    for i, byte in enumerate(text):
        out.append(byte ^ (((KEY[i % 4] + i) & 0xFF) | 0x80))
    return bytes(out)


def hex_name(name: str) -> str:
    return "".join("00%02X" % ord(c) for c in name)


def character(index: int, lines: int, rng: random.Random) -> bytes:
    # Every tenth character carries the tag of the example clan [NH].
    name = ("[NH]" if index % 10 == 0 else "") + "Pilot%04d" % index
    text = ["[Player]", "name = " + hex_name(name), "rank = 12", "money = %d" % rng.randint(0, 10**7),
            "rep_group = fc_x_grp"]
    text += ["house = %f, %s" % (rng.uniform(-1, 1), f) for f in FACTIONS]
    text += ["ship_archetype = 3076647239", "base = li01_01_base", "system = li01"]
    while len(text) < lines:
        kind = min(rng.randrange(6), 4)
        if kind == 0:
            text.append("visit = %d, %d" % (rng.randint(10**8, 4 * 10**9), rng.randint(1, 127)))
        elif kind == 1:
            text.append("cargo = %d, %d, , 1.000000, 0" % (rng.randint(10**8, 4 * 10**9), rng.randint(1, 300)))
        elif kind == 2:
            text.append("equip = %d, HpWeapon%02d, 1" % (rng.randint(10**8, 4 * 10**9), rng.randint(1, 12)))
        elif kind == 3:
            text.append("rumor = %d, %d" % (rng.randint(10**5, 10**6), rng.randint(1, 3)))
        else:
            text.append("log = %d, %d, %d, %d, mission_%08d_completed_in_%s" % (
                rng.randint(10**8, 4 * 10**9), rng.randint(1, 9), rng.randint(1, 99), rng.randint(1, 9),
                rng.randint(0, 10**8), rng.choice(FACTIONS)))
    return scramble(("\n".join(text) + "\n").encode("ascii"))


def main() -> None:
    root = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 999
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 600
    rng = random.Random(17)
    for i in range(count):
        folder = os.path.join(root, "acct%03d" % (i // 10))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "char%04d.fl" % i), "wb") as f:
            f.write(character(i, lines, rng))


if __name__ == "__main__":
    main()
