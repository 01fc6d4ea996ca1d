#!/usr/bin/env python3
"""The reference generator: the committed tables are what the listings say,
a new set is a folder of data and nothing else, and a manifest the run could
not follow is refused with a sentence naming the folder.
    generator_test.py PROJECT_ROOT
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1)).resolve()
GENERATOR = ROOT / "tools" / "generate_reference_tables.py"

# A made-up set of L, M and S: height by month from 24 to 26 months, weight
# by length, sitting height not covered. Small, and unlike WHO's on purpose.
EXAMPLE_MANIFEST = {
    "id": "example",
    "name": "示例标准",
    "report": "参考：示例标准",
    "form": "lms",
    "days_per_month": 30.4375,
    "provenance": "Made up for the generator's test.",
    "tables": [
        {"id": "height_by_month", "file": "height.csv", "index": "age", "unit": "months", "restricted": False},
        {"id": "weight_by_length", "file": "wfl.csv", "index": "length", "unit": "cm", "restricted": True},
    ],
    "measures": {
        "height": {"steps": [{"table": "height_by_month", "days": [700, 800]}], "uncovered": "只有两岁前后",
                   "plausible_z": [-4, 4]},
        "weight": {"uncovered": "没有体重的参考值"},
        "sitting_height": {"uncovered": "没有坐高的参考值"},
        "chest": {"uncovered": "没有胸围的参考值"},
        "head": {"uncovered": "没有头围的参考值"},
        "weight_for_height": {"steps": [{"table": "weight_by_length", "days": [0, None], "without_age": True,
                                         "out_of_range": "身长不在范围内", "axis": "身长（cm）"}]},
        "bmi_for_age": {"uncovered": "没有 BMI 的参考值"},
    },
}


def example_listings(folder):
    rows = ["age,sex,l,m,s"]
    for sex in (1, 2):
        rows += [f"{month},{sex},1,{86 + month - 24},0.04" for month in (24, 25, 26)]
    (folder / "height.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")
    rows = ["length,sex,l,m,s"]
    for sex in (1, 2):
        rows += [f"{cm},{sex},-0.35,{cm / 8:.4f},0.08" for cm in (80.0, 80.1, 80.2)]
    (folder / "wfl.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")


class Generator(unittest.TestCase):
    def assertHas(self, text, part):
        # The generated file is large: say what is missing, not all of it.
        self.assertTrue(part in text, f"not generated: {part}")

    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp())
        self.data = self.work / "data"
        self.out = self.work / "tables"
        shutil.copytree(ROOT / "reference" / "data", self.data)
        self.out.mkdir()

    def tearDown(self):
        shutil.rmtree(self.work)

    def generate(self):
        return subprocess.run([sys.executable, str(GENERATOR), "--data", str(self.data), "--out", str(self.out)],
                              capture_output=True, text=True)

    def add_example(self, manifest=None):
        folder = self.data / "example"
        folder.mkdir()
        example_listings(folder)
        (folder / "manifest.json").write_text(json.dumps(manifest or EXAMPLE_MANIFEST, ensure_ascii=False),
                                              encoding="utf-8")

    def test_committed_tables_are_what_the_listings_say(self):
        self.assertEqual(self.generate().returncode, 0)
        for generated in sorted(self.out.iterdir()):
            committed = ROOT / "reference" / "tables" / generated.name
            self.assertEqual(generated.read_text(encoding="utf-8"), committed.read_text(encoding="utf-8"),
                             f"{generated.name} is stale: run tools/generate_reference_tables.py")

    def test_a_new_set_is_a_folder_of_data(self):
        self.add_example()
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        registry = (self.out / "reference_sets.cpp").read_text(encoding="utf-8")
        sets = registry[registry.index("kSets"):]
        # The built-in first, then the others by key.
        self.assertLess(sets.index('{"1995"'), sets.index('{"example"'))
        self.assertLess(sets.index('{"example"'), sets.index('{"who"'))
        self.assertHas(sets, '"示例标准", "参考：示例标准", ReferenceForm::lms')
        self.assertHas(registry, "constexpr TableLookup kExampleHeightSteps[] = {\n"
                       "    {&kExampleHeightByMonthBoys, &kExampleHeightByMonthGirls, nullptr, nullptr, LookupIndex::age_months, "
                       "700, 800, false, \"\", \"\"},")
        self.assertHas(sets, '{{}, "没有坐高的参考值", -5, 5}')
        self.assertHas(sets, '{kExampleHeightSteps, "只有两岁前后", -4, 4}')
        self.assertHas(registry, "LookupIndex::length_or_height_cm, 0, -1, true, \"身长不在范围内\", \"身长（cm）\"")

    def test_a_set_of_five_values_is_a_folder_of_data_too(self):
        manifest = {**EXAMPLE_MANIFEST, "id": "five", "form": "five_sd",
                    "tables": [{"id": "height_by_month", "file": "height_bands.csv", "index": "age", "unit": "months"},
                               {"id": "weight_by_length", "file": "wfl_bands.csv", "index": "length", "unit": "cm"}]}
        folder = self.data / "five"
        folder.mkdir()
        rows = ["age,sex,minus_2sd,minus_1sd,mean,plus_1sd,plus_2sd"]
        rows += [f"{month},{sex},{78 + month - 24}.0,82.0,86.0,90.0,94.0" for sex in (1, 2) for month in (24, 25)]
        (folder / "height_bands.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")
        rows = ["length,sex,minus_2sd,minus_1sd,mean,plus_1sd,plus_2sd"]
        rows += [f"{cm},{sex},8.5,9.2,10.0,10.9,11.8" for sex in (1, 2) for cm in ("87.0", "87.5")]
        (folder / "wfl_bands.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")
        (folder / "manifest.json").write_text(json.dumps(manifest, ensure_ascii=False), encoding="utf-8")
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        registry = (self.out / "reference_sets.cpp").read_text(encoding="utf-8")
        self.assertHas(registry, "constexpr BandValues kFiveHeightByMonthBoysRows[] = {\n"
                       "    {78.0F, 82.0F, 86.0F, 90.0F, 94.0F},\n    {79.0F, 82.0F, 86.0F, 90.0F, 94.0F},\n};")
        self.assertHas(registry, 'constexpr BandTable kFiveWeightByLengthGirls{"weight_by_length", 87, 0.5, '
                       "kFiveWeightByLengthGirlsRows};")
        self.assertHas(registry,
                       "{nullptr, nullptr, &kFiveHeightByMonthBoys, &kFiveHeightByMonthGirls, LookupIndex::age_months")
        self.assertHas(registry, '{"five", "示例标准", "参考：示例标准", ReferenceForm::five_sd, false')

    def test_a_manifest_the_run_could_not_follow_is_refused(self):
        broken = json.loads(json.dumps(EXAMPLE_MANIFEST))
        del broken["measures"]["chest"]
        cases = [
            ("a measure without a plan", broken, "no plan for chest"),
            ("an unknown table", {**EXAMPLE_MANIFEST, "measures": {**EXAMPLE_MANIFEST["measures"], "weight": {
                "steps": [{"table": "nowhere", "days": [0, None]}]}}}, "names the table nowhere"),
            ("an age table for an unknown age", {**EXAMPLE_MANIFEST, "measures": {**EXAMPLE_MANIFEST["measures"], "height": {
                "steps": [{"table": "height_by_month", "days": [0, None], "without_age": True}]}}},
             "only a table by length or height"),
            ("a form the run does not know", {**EXAMPLE_MANIFEST, "form": "percentiles"},
             "form is lms or five_sd"),
            ("a second built-in set", {**EXAMPLE_MANIFEST, "form": "five_sd", "built_in": True},
             "exactly one set is the built-in one"),
            ("a key already taken", {**EXAMPLE_MANIFEST, "id": "who"}, "two sets share a key"),
        ]
        for what, manifest, says in cases:
            with self.subTest(what):
                shutil.rmtree(self.data / "example", ignore_errors=True)
                self.add_example(manifest)
                result = self.generate()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(says, result.stderr)


if __name__ == "__main__":
    unittest.main()
