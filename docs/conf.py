"""Sphinx's configuration of the documentation site; tools/build-docs builds it (make docs)."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent / "_ext"))

project = "skyflag"
author = "the skyflag developers"
copyright = "the skyflag developers"
import skyflag  # noqa: E402  (the build's package: tools/build-docs puts it on the path)

release = version = skyflag.__version__

extensions = ["myst_parser", "sphinx.ext.autodoc", "sphinx.ext.napoleon", "skyflag_tables", "skyflag_sessions"]
source_suffix = {".md": "markdown"}
root_doc = "index"
exclude_patterns = ["_ext"]
myst_heading_anchors = 3
myst_enable_extensions = ["deflist"]
nitpicky = True
# Names of other libraries in the docstrings' types that their own documentation defines.
nitpick_ignore_regex = [("py:class", r"(pandas|xarray|dask|numpy|pathlib|os)\..*"),
                        ("py:class", r"(str|int|float|bool|dict|list|tuple|callable|path-like|optional|None)")]

autodoc_member_order = "bysource"
autodoc_typehints = "none"
napoleon_google_docstring = True
napoleon_numpy_docstring = False
napoleon_use_rtype = False

html_theme = "alabaster"
html_theme_options = {
    "description": "quality control of surface broadband radiation measurements",
    "fixed_sidebar": False,
    "show_powered_by": False,
    "page_width": "1240px",
    "sidebar_width": "230px",
}
html_sidebars = {"**": ["about.html", "navigation.html", "searchbox.html"]}
html_static_path = ["_static"]
html_css_files = ["skyflag.css"]
html_title = f"skyflag {version}"
html_show_sourcelink = False
html_copy_source = False
html_show_sphinx = False
html_last_updated_fmt = None
