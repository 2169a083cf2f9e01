"""The QC report in a real browser: every page of the reports of the bundled example and of a generated two-month
station opened in headless Chromium at 1280x800, with no console error, every picture loaded, no horizontal
scrolling, every link leading to a page or picture of the report, and a day chart that draws its series, lists the
tests that failed at the minute under the mouse, and zooms;
and again as on a phone 390 pixels wide, where every page lays out at that width without scrolling sideways and a
day's panel of the month picture leads to its page. Screenshots of an index, a month page and a day page (and of a
month and a day page on the phone) are kept in SKYFLAG_SCREENSHOTS (default build/report-screenshots) for people to
look at."""

import os
import shutil
import tempfile
from pathlib import Path
from urllib.parse import unquote, urlparse

import pytest

from conftest import SOURCE, run_plot_tool

CHROMIUM, DRIVER = Path("/usr/bin/chromium"), Path("/usr/bin/chromedriver")
WIDTH, HEIGHT = 1280, 800
PHONE_WIDTH, PHONE_HEIGHT = 390, 844
SCREENSHOTS = Path(os.environ.get("SKYFLAG_SCREENSHOTS") or SOURCE / "build" / "report-screenshots")

if not (CHROMIUM.exists() and DRIVER.exists()):
    pytest.skip("no Chromium and chromedriver (apt-get install chromium chromium-driver): the report is not opened "
                "in a browser", allow_module_level=True)
webdriver = pytest.importorskip("selenium.webdriver", reason="no Selenium (apt-get install python3-selenium)")
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402


def _chromium(phone=False):
    """Headless Chromium at 1280x800, or as a phone of 390 pixels (which lays a page without a viewport meta tag out
    at 980)."""
    profile = tempfile.mkdtemp(prefix="skyflag-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = str(CHROMIUM)
    for switch in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                   "--disable-component-update", "--no-first-run", "--disable-dev-shm-usage",
                   f"--user-data-dir={profile}", f"--window-size={WIDTH},{HEIGHT}", "--hide-scrollbars"):
        options.add_argument(switch)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    if phone:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": PHONE_WIDTH, "height": PHONE_HEIGHT, "pixelRatio": 1.0, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
    driver = webdriver.Chrome(service=Service(executable_path=str(DRIVER)), options=options)
    if not phone:
        driver.set_window_size(WIDTH, HEIGHT)
    return driver, profile


@pytest.fixture(scope="module")
def browser():
    driver, profile = _chromium()
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


@pytest.fixture(scope="module")
def phone():
    driver, profile = _chromium(phone=True)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


@pytest.fixture(scope="module")
def two_months(tmp_path_factory, generated_station):
    return generated_station(tmp_path_factory.mktemp("two-months") / "station", 60)


def drawn_report(work, days):
    drawn = run_plot_tool("--quiet", "--days", days, work, cwd=work)
    assert drawn.returncode == 0, drawn.stderr
    return work / "plots"


def links_of(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('a[href]'), a => a.href)"
        ".concat(Array.from(document.querySelectorAll('img'), i => i.src))")


def check_page(driver, page):
    """Opens page: no console error, every picture loaded, no horizontal overflow at 1280 pixels. Returns the
    report files the page links to."""
    driver.get(page.as_uri())
    driver.execute_script("return document.readyState")
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    assert not errors, f"{page.name}: console errors {errors}"
    broken = driver.execute_script(
        "return Array.from(document.images).filter(i => !i.complete || i.naturalWidth === 0).map(i => i.src)")
    assert not broken, f"{page.name}: pictures not loaded {broken}"
    overflow = driver.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
    assert overflow <= 0, f"{page.name}: {overflow} pixels wider than a {WIDTH}-pixel window"
    targets = set()
    for url in links_of(driver):
        parsed = urlparse(url)
        assert parsed.scheme == "file", f"{page.name}: a link out of the report: {url}"
        target = Path(unquote(parsed.path))
        assert target.is_file(), f"{page.name}: a link to nothing: {url}"
        assert page.parent in target.parents, f"{page.name}: a link out of the report: {url}"
        targets.add(target)
    return targets


def every_page(driver, report):
    """Every page reached from the index through links, each checked once."""
    seen, todo = set(), [report / "index.html"]
    while todo:
        page = todo.pop()
        if page in seen:
            continue
        seen.add(page)
        todo += [t for t in check_page(driver, page) if t.suffix == ".html"]
    return seen


def check_day_chart(driver, page):
    """The chart of a day page has drawn its series and names the tests failed at a minute under the mouse; a drag
    zooms its time window and a double-click resets it."""
    driver.get(page.as_uri())
    drawn = driver.execute_script("const c = window.skyflagDayChart; return c && [c.numColumns(), c.numRows(), "
                                  "c.getLabels().length, c.xAxisRange()]")
    assert drawn, f"{page.name}: no chart"
    columns, rows, labels, window = drawn
    assert columns >= 4 and rows >= 100 and labels == columns
    assert window == [0, 24]
    canvas = driver.find_element(By.CSS_SELECTOR, "#day-chart canvas")
    # Held over a minute with a failed test, the chart lists each test that failed there, by its flag and name.
    hour, expected = driver.execute_script(
        "const d = window.SKYFLAG_DAY, m = d.flags[0]; return [m[0], m[3].map(s => d.tests[s[0]].flag + '=' + "
        "s[1] + ' ' + d.tests[s[0]].test + ': ' + d.tests[s[0]].codes[s[1]][0])]")
    x, width = driver.execute_script(  # zoomed to the hour around it: a minute is many pixels wide
        "const c = window.skyflagDayChart; c.updateOptions({dateWindow: [arguments[0] - 0.5, arguments[0] + 0.5]});"
        "return [c.toDomXCoord(arguments[0]), arguments[1].getBoundingClientRect().width]", hour, canvas)
    ActionChains(driver).move_to_element_with_offset(canvas, round(x - width / 2), 0).perform()
    listed = driver.find_element(By.ID, "day-chart-flags").text
    assert listed.startswith("Failed at ") and all(e in listed for e in expected), f"{page.name}: {listed!r}"
    ActionChains(driver).double_click(canvas).perform()
    ActionChains(driver).move_to_element_with_offset(canvas, -150, 0).click_and_hold() \
        .move_by_offset(200, 0).release().perform()
    zoomed = driver.execute_script("return window.skyflagDayChart.xAxisRange()")
    assert zoomed != window and zoomed[1] - zoomed[0] < 12, f"{page.name}: the drag did not zoom ({zoomed})"
    ActionChains(driver).double_click(canvas).perform()
    assert driver.execute_script("return window.skyflagDayChart.xAxisRange()") == window
    for series in ("GSW", "Ta"):  # one on each axis: hidden, then shown
        box = driver.find_element(By.CSS_SELECTOR, f'#day-chart-series label[title="{series}"] input')
        index = driver.execute_script(f"return window.skyflagDayChart.getLabels().indexOf('{series}') - 1")
        before = driver.execute_script(f"return window.skyflagDayChart.visibility()[{index}]")
        box.click()
        assert driver.execute_script(f"return window.skyflagDayChart.visibility()[{index}]") != before
    # With the right axis shown, nothing is drawn right of the plot area (no curves left from before), on the
    # canvas of the curves (dygraphs' hidden_) nor on that of the mouse's marks.
    painted = driver.execute_script(
        "const c = window.skyflagDayChart, a = c.getArea(), x = Math.ceil(a.x + a.w) + 2; let count = 0;"
        "for (const canvas of [c.hidden_, c.canvas_]) {"
        "  if (canvas.width <= x) continue;"
        "  const pixels = canvas.getContext('2d').getImageData(x, 0, canvas.width - x, canvas.height).data;"
        "  for (let i = 3; i < pixels.length; i += 4) count += pixels[i] > 0;"
        "} return count")
    assert painted == 0, f"{page.name}: {painted} pixels drawn right of the plot area"
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    assert not errors, f"{page.name}: console errors after zooming and choosing series {errors}"


def check_on_a_phone(driver, pages):
    """Every page lays out at the phone's width without scrolling sideways; a click on a drawn day's panel of a month
    picture opens the day's page."""
    for page in sorted(pages):
        driver.get(page.as_uri())
        width, overflow = driver.execute_script(
            "return [window.innerWidth, document.documentElement.scrollWidth - window.innerWidth]")
        assert (width, overflow) == (PHONE_WIDTH, 0), f"{page.name}: laid out {width} pixels wide, {overflow} more"
    month = next(p for p in sorted(pages) if p.name.startswith("month-") and "href=\"day-" in p.read_text())
    driver.get(month.as_uri())
    panel = driver.find_element(By.CSS_SELECTOR, ".days a.panel")
    target = panel.get_attribute("href")
    driver.execute_script("arguments[0].scrollIntoView()", panel)
    box = driver.execute_script("const r = arguments[0].getBoundingClientRect(); return [r.width, r.height]", panel)
    assert box[0] > 10 and box[1] > 10, f"{month.name}: a day's panel of {box} pixels"
    ActionChains(driver).move_to_element(panel).click().perform()
    assert driver.current_url == target


def screenshot(driver, page, name):
    """A picture of the whole page, as wide as the window."""
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    driver.get(page.as_uri())
    height = driver.execute_script("return document.documentElement.scrollHeight")
    driver.set_window_size(WIDTH, min(height + 140, 6000))
    driver.save_screenshot(str(SCREENSHOTS / name))
    driver.set_window_size(WIDTH, HEIGHT)


@pytest.mark.parametrize("station", ["example", "two months"])
def test_every_page_of_the_report_opens_cleanly_and_the_day_chart_zooms(browser, phone, station, example_run,
                                                                         request):
    work = example_run if station == "example" else request.getfixturevalue("two_months")
    report = drawn_report(work, "flagged" if station == "example" else "2016-01-31,20160201")
    pages = every_page(browser, report)
    names = {p.name for p in pages}
    days = sorted(p for p in pages if p.name.startswith("day-"))
    months = sorted(p for p in pages if p.name.startswith("month-"))
    assert "index.html" in names and days and months
    assert names == {p.name for p in report.glob("*.html")}, "pages not reached from the index"
    check_day_chart(browser, days[0])
    check_on_a_phone(phone, pages)
    if station == "two months":
        for page, name in ((report / "index.html", "index.png"), (months[-1], "month.png"), (days[0], "day.png")):
            screenshot(browser, page, name)
        for page, name in ((months[-1], "phone-month.png"), (days[0], "phone-day.png")):
            phone.get(page.as_uri())
            phone.save_screenshot(str(SCREENSHOTS / name))
