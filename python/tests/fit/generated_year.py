"""A generated station-year with known faults and known good extremes, written as a table skyflag-import reads.

Five-minute values of a site at 45 degrees north on the prime meridian (UTC is local solar time), 2023. Each day
is clear, broken or overcast. The three shortwave components agree (global = direct-normal cos Z + diffuse, each
read within 1 %), except in the injected faults:
- a calibration step: the global pyranometer reads 35 % high from 1 to 21 June (clear days);
- a tracker off the sun: from 20 to 31 July (clear days) the pyrheliometer sees the sky (2 W/m2) and the diffuse
  pyranometer, no longer shaded, reads the global;
- a shaded hour: from 1 September to 31 October an obstacle shades the pyrheliometer from 09:00 to 10:00.
Good extremes: on broken days the sun shines between clouds whose edges add up to 15 % of the clear-sky global as
diffuse (cloud enhancement, the components still agreeing); on fog nights (relative humidity 97 %) LWdn lies from
5 W/m2 below to 7.5 W/m2 above sigma Ta^4.
"""

import datetime as dt

import numpy as np

YEAR = 2023
STEP_MINUTES = 5
LATITUDE = 45.0
SOLAR_CONSTANT = 1361.0
SIGMA = 5.67e-8

CALIBRATION_STEP = (dt.date(2023, 6, 1), dt.date(2023, 6, 21))
TRACKER_OFF = (dt.date(2023, 7, 20), dt.date(2023, 7, 31))
SHADED = (dt.date(2023, 9, 1), dt.date(2023, 10, 31))
SHADED_HOURS = (9.0, 10.0)
CALIBRATION_FACTOR = 1.35
ENHANCEMENT = 0.15
CLEAR, BROKEN, OVERCAST = 0, 1, 2


def _zenith(day_of_year, hours):
    """Solar zenith angle, degrees (the usual Fourier series for declination and the equation of time)."""
    gamma = 2 * np.pi / 365 * (day_of_year - 1 + (hours - 12) / 24)
    equation = 229.18 * (0.000075 + 0.001868 * np.cos(gamma) - 0.032077 * np.sin(gamma)
                         - 0.014615 * np.cos(2 * gamma) - 0.040849 * np.sin(2 * gamma))
    declination = (0.006918 - 0.399912 * np.cos(gamma) + 0.070257 * np.sin(gamma) - 0.006758 * np.cos(2 * gamma)
                   + 0.000907 * np.sin(2 * gamma) - 0.002697 * np.cos(3 * gamma) + 0.00148 * np.sin(3 * gamma))
    hour_angle = np.radians((hours * 60 + equation) / 4 - 180)
    latitude = np.radians(LATITUDE)
    cos_z = (np.sin(latitude) * np.sin(declination)
             + np.cos(latitude) * np.cos(declination) * np.cos(hour_angle))
    return np.degrees(np.arccos(np.clip(cos_z, -1, 1))), gamma


def _between(dates, span):
    return (dates >= np.datetime64(span[0])) & (dates <= np.datetime64(span[1]))


class GeneratedYear:
    """The records of the year (arrays over five-minute steps) and where the faults and extremes lie."""

    def __init__(self, seed=2023):
        rng = np.random.default_rng(seed)
        start = np.datetime64(f"{YEAR}-01-01T00:00")
        self.times = start + np.arange(0, 365 * 24 * 60, STEP_MINUTES).astype("timedelta64[m]")
        self.dates = self.times.astype("datetime64[D]")
        day = (self.dates - self.dates[0]).astype(int)
        hours = (self.times - self.dates).astype(int) / 60.0
        zenith, gamma = _zenith(day + 1, hours)
        cos_z = np.maximum(np.cos(np.radians(zenith)), 0.0)
        top = SOLAR_CONSTANT * (1.00011 + 0.034221 * np.cos(gamma) + 0.00128 * np.sin(gamma))
        air_mass = np.where(cos_z > 0.02, 1 / np.maximum(cos_z, 0.02), np.inf)

        weather = rng.choice([CLEAR, BROKEN, OVERCAST], size=365, p=[0.4, 0.35, 0.25])
        for span in (CALIBRATION_STEP, TRACKER_OFF):
            weather[(span[0] - dt.date(YEAR, 1, 1)).days:(span[1] - dt.date(YEAR, 1, 1)).days + 1] = CLEAR
        sky = weather[day]
        clear_normal = np.where(cos_z > 0, top * 0.7 ** (air_mass ** 0.678), 0.0)
        clear_diffuse = 0.08 * top * cos_z ** 0.9
        clear_global = clear_normal * cos_z + clear_diffuse

        sun_out = (sky == CLEAR) | ((sky == BROKEN) & (rng.random(len(day)) < 0.6))
        normal = np.where(sun_out, clear_normal, 0.0)
        diffuse = np.select([sky == CLEAR, sun_out], [clear_diffuse,
                            clear_diffuse + rng.uniform(0, ENHANCEMENT, len(day)) * clear_global],
                            rng.uniform(0.15, 0.7, len(day)) * clear_global)
        self.enhanced = (sky == BROKEN) & sun_out & (diffuse - clear_diffuse > 0.08 * clear_global)
        noise = lambda: rng.normal(1.0, 0.004, len(day))  # noqa: E731  (about 1 % at 95 %)
        measured_global = (normal * cos_z + diffuse) * noise()
        measured_normal, measured_diffuse = normal * noise(), diffuse * noise()

        self.calibration_step = _between(self.dates, CALIBRATION_STEP) & (cos_z > 0)
        measured_global[self.calibration_step] *= CALIBRATION_FACTOR
        self.tracker_off = _between(self.dates, TRACKER_OFF) & (cos_z > 0)
        measured_diffuse[self.tracker_off] = measured_global[self.tracker_off]
        measured_normal[self.tracker_off] = 2.0
        self.shaded = _between(self.dates, SHADED) & (hours >= SHADED_HOURS[0]) & (hours < SHADED_HOURS[1])
        measured_normal[self.shaded] = 0.0

        season = -np.cos(2 * np.pi * (day + 10) / 365)
        air = 10 + 12 * season - 5 * np.cos(2 * np.pi * (hours - 3) / 24) + rng.normal(0, 0.3, len(day))
        kelvin = air + 273.15
        humidity = np.select([sky == OVERCAST, sky == BROKEN], [88.0, 70.0], 50.0) + rng.uniform(-5, 5, len(day))
        self.fog = (sky[np.maximum(day - 1, 0)] == OVERCAST) & (sky == OVERCAST) & (cos_z == 0) & (day % 3 == 0)
        humidity[self.fog] = 97.0
        vapour = humidity / 100 * 6.112 * np.exp(17.62 * air / (243.12 + air))
        clear_sky = 1.24 * (vapour / kelvin) ** (1 / 7) * SIGMA * kelvin ** 4
        black = SIGMA * kelvin ** 4
        down = np.select([self.fog, sky == OVERCAST, sky == BROKEN],
                         [black + rng.uniform(-5, 7.5, len(day)), black - rng.uniform(0, 15, len(day)),
                          0.5 * (clear_sky + black)], clear_sky * rng.uniform(0.97, 1.05, len(day)))

        night = cos_z <= 0
        self.columns = {
            "ghi": np.where(night, rng.normal(0, 0.5, len(day)), measured_global),
            "dhi": np.where(night, rng.normal(0, 0.5, len(day)), measured_diffuse),
            "dni": np.where(night, 0.0, measured_normal),
            "lwdn": down, "ta": air, "rh": humidity,
        }
        self.zenith = zenith

    def write(self, path):
        """The year as a CSV table: an ISO time column, then the quantities."""
        names = list(self.columns)
        stamps = np.datetime_as_string(self.times, unit="m")
        values = np.column_stack([np.round(self.columns[n], 1) for n in names])
        with open(path, "w") as stream:
            stream.write("time," + ",".join(names) + "\n")
            for stamp, row in zip(stamps, values):
                stream.write(stamp + "," + ",".join(f"{v:.1f}" for v in row) + "\n")

    def moments(self, mask):
        """The (yyyymmdd, hhmm) of the records under mask, as the QC records write them."""
        stamps = self.times[mask].astype("datetime64[m]").astype(dt.datetime)
        return {(int(t.strftime("%Y%m%d")), int(t.strftime("%H%M"))) for t in stamps}
