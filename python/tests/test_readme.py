"""The README's Python example runs as written, from the top of the source tree."""
import pathlib
import re
import shutil

ROOT = pathlib.Path(__file__).parents[2]


def test_readme_example_runs(tmp_path, monkeypatch):
    readme = (ROOT / "README.md").read_text()
    section = readme.split("## Scripting in Python", 1)[1]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shutil.copytree(ROOT / "examples", tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    namespace = {}
    exec(compile(code, "README.md", "exec"), namespace)
    assert (tmp_path / "out.wav").stat().st_size > 44 and (tmp_path / "out.kpf").exists()
    whole_ms = len(namespace["samples"]) * 1000 // namespace["rate"]
    assert namespace["traced"].columns == whole_ms // 10
    assert namespace["f0"].max() > 0
