#!/usr/bin/env python3
"""Writes the example server: account folders with character save files.

Run from this folder to regenerate examples/server/ (the files are committed).
"""
import os
import shutil

KEY = b"Tarn"
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "server")


def hex_name(name):
    return "".join("00%02X" % b for b in name.encode("latin-1"))


def scramble(text):
    out = bytearray(b"FLS1")
    for i, b in enumerate(text):
        out.append(b ^ (((KEY[i % 4] + i) & 0xFF) | 0x80))
    return bytes(out)


def character_text(name, money, rep_group, houses, cargo=()):
    lines = ["[Player]", "name = " + hex_name(name), "description = example pilot", "rank = 12",
             "money = %d" % money]
    lines += ["house = %s, %s" % (value, faction) for faction, value in houses]
    lines += ["rep_group = " + rep_group, "ship_archetype = 3076647239", "base = li01_01_base",
              "system = li01"]
    lines += ["cargo = %s, %d" % (commodity, count) for commodity, count in cargo]
    lines += ["[mPlayer]", "can_dock = 1", "total_cash_earned = 123456.000000"]
    text = "\n".join(lines) + "\n"
    filler = "; " + "." * max(0, 2100 - len(text) - 3) + "\n"
    return (text + filler).encode("latin-1")


HOUSES = [("li_n_grp", "0.200000"), ("fc_x_grp", "-0.650000"), ("br_n_grp", "0.000000")]

CHARACTERS = [
    # account, file, name, money, rep_group, cargo, scrambled
    ("0a1b2c3d", "05f1a7ce.fl", "[SE]Warden", 900000, "ss_adm_grp", [("2158707079", 2)], True),
    ("0a1b2c3d", "13b8c0de.fl", "Drifter", 15000, "fc_o_grp", [], True),
    ("4e5f6a7b", "21c9d1ef.fl", "[nh]Falcon", 250000, "li_p_grp", [("2151367111", 1)], True),
    ("4e5f6a7b", "30dae2f0.fl", "[NH]Kestrel", 80000, "li_n_grp", [], True),
    ("8c9d0e1f", "4febf301.fl", "=cg=Barter", 3000000, "ss_trd_grp", [("2163756813", 4)], True),
    ("8c9d0e1f", "5afc0412.fl", "=CG=Ledger", 1200, "fc_x_grp", [], True),
    ("9f8e7d6c", "6b0d1523.fl", "Drifter", 99, "fc_o_grp", [], True),
    ("9f8e7d6c", "7c1e2634.fl", "Plainsman", 5000, "br_n_grp", [("2695531911", 1)], False),
]


def main():
    shutil.rmtree(ROOT, ignore_errors=True)
    for account, file, name, money, rep_group, cargo, scrambled in CHARACTERS:
        folder = os.path.join(ROOT, account)
        os.makedirs(folder, exist_ok=True)
        text = character_text(name, money, rep_group, HOUSES, cargo)
        with open(os.path.join(folder, file), "wb") as out:
            out.write(scramble(text) if scrambled else text)
    # A save file cut short: too small to be a character file.
    with open(os.path.join(ROOT, "9f8e7d6c", "8d2f3745.fl"), "wb") as out:
        out.write(scramble(character_text("[NH]Cut", 1, "li_n_grp", HOUSES))[:1500])


if __name__ == "__main__":
    main()
