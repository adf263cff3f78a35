#!/usr/bin/env python3
"""The translation catalogues against the sources: lupdate reads src/ into scratch
catalogues, which must hold exactly the texts of resources/Zentrel_ja_JP.ts (every one
translated, apart from the listed entries that carry none) and whose plural texts must
be those of resources/Zentrel_en.ts, each with its English forms.

Usage: tst_catalogue.py LUPDATE REPO
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

LUPDATE = sys.argv[1]
REPO = pathlib.Path(sys.argv[2]).resolve()
JAPANESE = REPO / "resources" / "Zentrel_ja_JP.ts"
PLURALS = REPO / "resources" / "Zentrel_en.ts"
UNTRANSLATED = pathlib.Path(__file__).resolve().parent / "data" / "untranslated.txt"


def entries(path):
    """{(context, source, comment): (numerus, [texts], unfinished)} of a catalogue."""
    out = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            numerus = message.get("numerus") == "yes"
            if numerus:
                texts = [f.text or "" for f in translation.iter("numerusform")]
            else:
                texts = [translation.text or ""] if translation is not None else [""]
            unfinished = translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete")
            key = (name, message.findtext("source"), message.findtext("comment"))
            out[key] = (numerus, texts, unfinished)
    return out


def scanned(*options):
    """The texts lupdate finds in src/, as a fresh catalogue of a scratch folder."""
    with tempfile.TemporaryDirectory() as scratch:
        ts = pathlib.Path(scratch) / "scan.ts"
        p = subprocess.run([LUPDATE, "-silent", str(REPO / "src"), "-no-obsolete", "-locations", "none", *options,
                            "-ts", str(ts)], capture_output=True, text=True)
        if p.returncode != 0:
            raise AssertionError(f"lupdate failed ({p.returncode}): {p.stderr}")
        return entries(ts)


def name(key):
    context, source, comment = key
    return f'context {context}: "{source}"' + (f" (comment {comment})" if comment else "")


class Catalogue(unittest.TestCase):
    def test_every_source_text_has_its_japanese_text(self):
        sources = scanned()
        catalogue = entries(JAPANESE)
        allowed = set()
        for line in UNTRANSLATED.read_text(encoding="utf-8").splitlines():
            if line and not line.startswith("#"):
                context, source = line.split("\t", 1)
                allowed.add((context, source, None))
        problems = []
        for key in sorted(set(sources) - set(catalogue), key=str):
            problems.append(f"{name(key)} is missing from {JAPANESE.name}")
        for key in sorted(set(catalogue) - set(sources), key=str):
            if key not in allowed:
                problems.append(f"{name(key)} is in {JAPANESE.name} but in no source "
                                "(the catalogue update would delete it)")
        for key in sorted(set(catalogue) & set(sources), key=str):
            numerus, texts, unfinished = catalogue[key]
            if key in allowed:
                continue
            if sources[key][0] and not numerus:
                problems.append(f"{name(key)} counts with %n: its entry in {JAPANESE.name} needs numerus=\"yes\"")
            elif unfinished or not all(t.strip() for t in texts):
                problems.append(f"{name(key)} has no Japanese text in {JAPANESE.name}")
        self.assertEqual(problems, [], "\n" + "\n".join(problems))

    def test_every_plural_text_has_its_english_forms(self):
        sources = scanned("-pluralonly")
        catalogue = entries(PLURALS)
        problems = []
        for key in sorted(set(sources) - set(catalogue), key=str):
            problems.append(f"{name(key)} is missing from {PLURALS.name} (its singular and plural)")
        for key in sorted(set(catalogue) - set(sources), key=str):
            problems.append(f"{name(key)} is in {PLURALS.name} but no source counts with it")
        for key in sorted(set(catalogue) & set(sources), key=str):
            numerus, texts, unfinished = catalogue[key]
            if not numerus or unfinished or len(texts) != 2 or not all(t.strip() for t in texts):
                problems.append(f"{name(key)} needs both English forms (singular, plural) in {PLURALS.name}")
        self.assertEqual(problems, [], "\n" + "\n".join(problems))

    def test_the_allowed_untranslated_entries_are_still_untranslated(self):
        # A listed entry that has gained a translation no longer belongs on the list.
        catalogue = entries(JAPANESE)
        stale = []
        for line in UNTRANSLATED.read_text(encoding="utf-8").splitlines():
            if line and not line.startswith("#"):
                context, source = line.split("\t", 1)
                entry = catalogue.get((context, source, None))
                if entry is None or not entry[2]:
                    stale.append(f"context {context}: \"{source}\"")
        self.assertEqual(stale, [], f"listed in {UNTRANSLATED.name} but translated or gone:\n" + "\n".join(stale))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
